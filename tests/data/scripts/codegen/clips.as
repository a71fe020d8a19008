// versions: 4 5 6 7
_root._x = 15;
trace(_root._x);
_root._alpha = 50;
trace(_root._alpha);
trace(_root._currentframe);
trace(_root._totalframes);
_root._name = "main";
