// A device whose outputs are known from the very first edge: q starts at 5
// and loads d only while ld is 1 (an unknown ld keeps it), k is always 1.
module hold(clk, ld, d, q, k);
  input        clk;
  input        ld;
  input  [3:0] d;
  output [3:0] q;
  output       k;

  reg    [3:0] q;

  initial q = 4'h5;
  assign k = 1'b1;

  always @(posedge clk)
    if (ld)
      q <= d;
endmodule
