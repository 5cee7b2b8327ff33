// The reference for the driver that vecdrive writes: the test bench an
// engineer would write by hand for the example accumulator
// (examples/vecdrive/acc8.v).  It loads the whole memory file with
// $readmemh (which takes the "_" between the fields) into an array of
// ROWS words (the file's rows, counted beforehand), and at each rising edge
// of clk applies row i and compares the outputs against row i-1: the
// fields, edges and conditions of the generated driver.  At edge ROWS it
// compares the last row and ends like the driver and
// examples/vecdrive/top.v: the count of errors, and $fatal on any.
// Icarus sets ROWS with -P acc8_bench.ROWS=N, Verilator with -GROWS=N; the
// file is named at run time with +mem=FILE.
//
// Defined READ_LINES (-DREAD_LINES, +define+READ_LINES), the bench is the
// floor of any driver that streams the file: each row comes from one line
// read with $fgets, its bits taken as they are (no conversion, no check),
// and nothing is loaded with $readmemh.  The compares run as usual but on
// rows that are text, so they are counted, not reported, and the run
// passes whatever the count.
module acc8_bench;
  parameter ROWS = 8;  // rows of the memory file

  // A row: rst op din oe data sum carry cv, one slot of whole
  // hexadecimal digits each, the last field lowest.
`ifndef READ_LINES
  reg  [43:0] vec[0:ROWS-1];
`endif
  reg  [43:0] row, expected;
  reg  [256*8:1] filename;
  integer     i, errors;
  reg         quiet;  // compares counted, not reported
`ifdef READ_LINES
  reg  [32*8:1] line;
  integer     fp, got;
`endif

  reg         clk, rst, oe, cv;
  reg  [1:0]  op;
  reg  [7:0]  din, data_t;
  wire [7:0]  data, sum;
  wire        carry;

  acc8 dut(.clk(clk), .rst(rst), .op(op), .din(din), .oe(oe), .data(data),
           .sum(sum), .carry(carry));
  assign data = oe === 1 ? 8'bz : data_t;

  initial
    begin
      if ($value$plusargs("mem=%s", filename) == 0)
        $fatal(1, "no memory file: name it with +mem=<file>");
`ifdef READ_LINES
      fp = $fopen(filename, "r");
      if (fp == 0)
        $fatal(1, "cannot open %0s", filename);
      quiet = 1;
`else
      $readmemh(filename, vec);
      quiet = 0;
`endif
      i = 0;
      errors = 0;
    end

  always
    begin
      clk = 0;
      #5;
      clk = 1;
      #5;
    end

  always @(posedge clk)
    begin
`ifdef READ_LINES
      got = $fgets(line, fp);
      if (i < ROWS && got == 0)
        $fatal(1, "the memory file ends before row %0d", i + 1);
      row = line[44:1];
`else
      row = i < ROWS ? vec[i] : 44'd0;
`endif
      rst <= row[40];
      op <= row[37:36];
      din <= row[35:28];
      oe <= row[24];
      data_t <= row[23:16];
      cv <= row[0];
      if (i > 0)
        begin
          if (data !== expected[23:16] && oe === 1)
            begin
              if (!quiet)
                $write("Time %0d, Vector %0d: Compare of data[7:0] failed: is->%x  %x<-expected\n",
                       $time, i, data, expected[23:16]);
              errors = errors + 1;
            end
          if (sum !== expected[15:8])
            begin
              if (!quiet)
                $write("Time %0d, Vector %0d: Compare of sum[7:0] failed: is->%x  %x<-expected\n",
                       $time, i, sum, expected[15:8]);
              errors = errors + 1;
            end
          if (carry !== expected[4] && cv === 1)
            begin
              if (!quiet)
                $write("Time %0d, Vector %0d: Compare of carry failed: is->%x  %x<-expected\n",
                       $time, i, carry, expected[4]);
              errors = errors + 1;
            end
        end
      expected = row;
      i = i + 1;
      if (i > ROWS)
        begin
          $write("number of errors: %0d\n", errors);
          if (!quiet && (errors != 0 || i < 2))
            $fatal(1, "%0d errors in %0d vectors", errors, i - 1);
          $finish;
        end
    end
endmodule
