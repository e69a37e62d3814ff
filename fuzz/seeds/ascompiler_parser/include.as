#include "missing.as"
x = eval("a" + 1);
