// The engine tests share the core tests' armed allocation failure (it replaces the
// global operator new, so it is compiled into this program once, here).
#include "../core/allocation_failure.cpp"
