#include "app/App.h"
namespace br::app {
int Main(int, char**) { return 0; }
}
