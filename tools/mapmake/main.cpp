// teko-mapmake: GIS data in, the station's map files and map list out.
#include <iostream>

#include "run.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return mapmake::run_mapmake(args, std::cout, std::cerr);
}
