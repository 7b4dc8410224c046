// The counting allocation functions of the display tests, compiled into this program too.
#include "display/allocation_counter.cpp"
