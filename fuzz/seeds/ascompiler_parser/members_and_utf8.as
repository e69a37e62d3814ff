p = {x: 1};
p.add = function (q) { return this.x + q; };
trace(p.add(2) + p . /* c */ new + p.lt);
s = "cafÃ© \uD834\uDD1E";
t = "café";
