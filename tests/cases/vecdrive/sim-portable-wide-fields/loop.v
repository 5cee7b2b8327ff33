// The device of the wide-field case: every input echoed on an output.
module loop(e, a, b, c, d, f, g, qe, qa, qb, qc, qd, qf, qg);
  input         e;
  input  [11:0] a;
  input  [15:0] b;
  input  [4:0]  c;
  input  [32:0] d;
  input  [2:0]  f;
  input  [7:0]  g;
  output        qe;
  output [11:0] qa;
  output [15:0] qb;
  output [4:0]  qc;
  output [32:0] qd;
  output [2:0]  qf;
  output [7:0]  qg;
  assign {qe, qa, qb, qc, qd, qf, qg} = {e, a, b, c, d, f, g};
endmodule
