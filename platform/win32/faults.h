// The stand-in's fault injection serves the Windows build too.
#include "../faults.h"
