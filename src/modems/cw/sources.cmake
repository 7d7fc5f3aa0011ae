#The sources of this folder, listed by hand : a new file is added here.
set(FOLDER_SOURCES cw.cpp cw_rx.cpp cw_tx.cpp morse.cpp)
