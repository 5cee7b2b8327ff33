// The driver of a table without signals, on its own.
module top;
  wire clk;
  driver drv(.clk(clk));
  initial
    begin
      @(drv.EndVectors);
      $finish;
    end
endmodule
