// Test bench of the vecdrive example: the device acc8 and the module
// `driver` that vecdrive writes from acc8.tab, joined port by port.  The
// simulation ends when the driver has run out of vectors, and fails (a
// non-zero exit status of the simulator) when it counted errors or checked
// no vector, so that a script or a CI job can rely on the status alone.
module top;
  wire       clk, rst, oe, carry;
  wire [1:0] op;
  wire [7:0] din, data, sum;

  acc8   dut(.clk(clk), .rst(rst), .op(op), .din(din), .oe(oe), .data(data),
             .sum(sum), .carry(carry));
  driver drv(.clk(clk), .rst(rst), .op(op), .din(din), .oe(oe), .data(data),
             .sum(sum), .carry(carry));

  initial
    begin
      @(drv.EndVectors);
      // drv_adrs counts the edge that found the end of the vectors too.
      if (drv.drv_errors != 0 || drv.drv_adrs < 2)
        $fatal(1, "%0d errors in %0d vectors", drv.drv_errors, drv.drv_adrs - 1);
      $finish;
    end

  // +vcd=FILE writes a value change dump of the simulation: the device
  // and the driver with every port, and the driver's vector counter
  // (drv.drv_adrs) and error count (drv.drv_errors) among its variables.
  // A model built by Verilator writes it only when built with --trace.
  reg [8*1024:1] vcd_file;
  initial
    if ($value$plusargs("vcd=%s", vcd_file))
      begin
        $dumpfile(vcd_file);
        $dumpvars(0, dut, drv);
      end

  // A memory file that never ends the vectors must not hang the run.
  initial
    begin
      #100000;
      $fatal(1, "no end of vectors by time 100000");
    end
endmodule
