// The updater: Mirvale2UpdWan /E <program to start again> /D <data folder>
#include "Mirvale2UpdWan/Mirvale2UpdateWanApp.h"

int main(int argc, char** argv) {
    return mirvale::CMirvale2UpdateWanApp(argc, argv).Run();
}
