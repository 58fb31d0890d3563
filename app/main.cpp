#include "app/application.h"

int main(int argc, char** argv) {
    CmelvoraApp application;
    return application.Run(argc, argv);
}
