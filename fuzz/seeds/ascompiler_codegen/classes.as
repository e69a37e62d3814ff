interface I { function f(); }
class p.A implements I { static var n = 0; var v = 1; function A(x) { v = x; n++; } function f() { return v; }
  function get w() { return v; } function set w(x) { v = x; } static function s() { return n; } }
class B extends p.A { function B() { super(2); } function f() { return super.f() + w + s(); } }
import p.A;
x = new A(1).f() instanceof I;
