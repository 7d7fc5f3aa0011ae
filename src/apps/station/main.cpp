// marrowtone: the station with its main window.
#include "ui/station_app.h"

int main(int argc, char** argv) { return mt::ui::RunStation(argc, argv); }
