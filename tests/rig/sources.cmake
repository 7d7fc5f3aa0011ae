#The sources of this folder, listed by hand : a new file is added here.
set(FOLDER_SOURCES hamlib_rig_test.cpp)
