class a.b.Base { var n = 1; function Base() {} }
import a.b.Base
interface I { function f(x:Number):Void; }
class D extends Base implements I {
  static public var count;
  private var w;
  function get width() { return w; }
  function set width(v) { w = v; }
  function f(x) { super.f(x); return this; }
}
x = new D();
