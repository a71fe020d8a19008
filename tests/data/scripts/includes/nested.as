#include "double.as"
function quad(n) { return double(double(n)); }
