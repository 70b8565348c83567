/*
 * Hands the command line to br::app::Main and returns its result as the exit code.
 */
#include "app/App.h"

int main(int argc, char** argv) { return br::app::Main(argc, argv); }
