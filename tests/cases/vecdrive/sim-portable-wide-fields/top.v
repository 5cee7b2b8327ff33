// The test bench of the wide-field case: the device and the driver joined
// port by port; the run fails when the driver counted errors.
module top;
  wire        clk, e, qe;
  wire [11:0] a, qa;
  wire [15:0] b, qb;
  wire [4:0]  c, qc;
  wire [32:0] d, qd;
  wire [2:0]  f, qf;
  wire [7:0]  g, qg;

  loop   dut(.e(e), .a(a), .b(b), .c(c), .d(d), .f(f), .g(g), .qe(qe), .qa(qa),
             .qb(qb), .qc(qc), .qd(qd), .qf(qf), .qg(qg));
  driver drv(.clk(clk), .e(e), .a(a), .b(b), .c(c), .d(d), .f(f), .g(g), .qe(qe),
             .qa(qa), .qb(qb), .qc(qc), .qd(qd), .qf(qf), .qg(qg));

  initial
    begin
      @(drv.EndVectors);
      if (drv.drv_errors != 0)
        $fatal(1, "%0d errors", drv.drv_errors);
      $finish;
    end
endmodule
