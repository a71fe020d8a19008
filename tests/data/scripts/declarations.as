// Declarations, imports and includes.
import flash.geom.Point;
import mx.controls.*;
#include "includes/double.as"
include "includes/double.as"
var plain;
var typed:Number = 1;
var several = 1, more:String = "x", last;
const LIMIT = 10;
var anything:* = null;
var item:mx.core.UIObject;
var `slot` = 1;
function twice(n) {
    return n * 2;
}
var square = function (n) {
    return n * n;
};
