module top;
  wire       clk, ld, k;
  wire [3:0] d, q;

  hold   dut(.clk(clk), .ld(ld), .d(d), .q(q), .k(k));
  driver drv(.clk(clk), .ld(ld), .d(d), .q(q), .k(k));

  initial
    begin
      @(drv.EndVectors);
      if (drv.drv_errors != 0 || drv.drv_adrs < 2)
        $fatal(1, "%0d errors in %0d vectors", drv.drv_errors, drv.drv_adrs - 1);
      $finish;
    end

  initial
    begin
      #10000;
      $fatal(1, "no end of vectors by time 10000");
    end
endmodule
