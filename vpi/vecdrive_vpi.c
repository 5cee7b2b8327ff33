/* Icarus Verilog plug-in with the three system functions that the module
 * `driver` written by vecdrive calls:
 *
 *   $getstr$plusarg("mem=", filename)  1 and the text after "+mem=" in the
 *                                      register filename when the simulation
 *                                      was started with such a plus-argument,
 *                                      else 0
 *   $open_mem_file(filename, layout)   a handle to the memory file, 0 when it
 *                                      cannot be opened; layout is the digits
 *                                      of each field as the driver declares
 *                                      them ("1 2 1"), which every line must
 *                                      have (modules of earlier versions
 *                                      leave it out: see below)
 *   $read_mem_file(fp, mem_word)       the next line of the memory file into
 *                                      mem_word as one hexadecimal number
 *                                      (underscores separate, the last digit
 *                                      is the least significant); 0, or -1
 *                                      when no line is left
 *
 * Every line must have the layout that the driver declares: as many fields
 * (runs of digits, each followed by an underscore) with as many digits
 * each.  Without a declared layout the first line sets it for the others.
 * A line ends at its newline, or at a CR and newline.  A memory file that
 * cannot be read as such (no +mem=, a bad handle, a folder, an empty file, a
 * character that is not a hexadecimal digit, a line of another layout, a
 * line wider than mem_word, a read error) is reported with the file name
 * and line, the simulation is told to finish with status 1, and the call
 * returns -1 so that the driver ends its vectors.  A file that ends at a
 * line end is read to that end, whether or not its last line has a
 * newline: the lines it holds are whole.  Open files live in the table `mem_files`; a handle is
 * its index plus 1; they are closed when the simulation ends.  Each call
 * site keeps its argument handles from compile time (struct call_site).
 *
 * Load with "iverilog -L DIR -m vecdrive" and "vvp -M DIR -m vecdrive": the
 * compiler needs the plug-in too, to know that the functions return an
 * integer. */
#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vpi_user.h>

#define MAX_MEM_FILES 64

struct mem_file {
    FILE *fp;
    char *name;
    long line;         /* lines read so far */
    char *text;        /* the line being read (getline's buffer) */
    size_t cap;        /* its allocated size */
    int *layout;       /* digits of each field, as declared or as line 1 has */
    int fields;        /* number of fields */
    int declared;      /* 1 when the layout came with the open call */
    s_vpi_vecval *vec; /* the word being read */
    int words;         /* 32-bit words allocated in vec */
};

static struct mem_file mem_files[MAX_MEM_FILES];

/* The plus-argument that a $getstr$plusarg call asked for and did not
 * find ("mem="), empty while every one was found: a read from a file that
 * was never opened then tells how to name it. */
static char missing_plusarg[32];

/* What a call site's arguments are, found once when the design is compiled
 * and kept with the call (vpi_put_userdata): a read per clock edge then
 * neither walks the argument list nor asks for the sizes again. */
struct call_site {
    vpiHandle args[2];
    int sizes[2];           /* bits of each argument */
    struct call_site *next; /* every call site, freed at the end */
};

static struct call_site *call_sites;

static PLI_INT32 int_size(PLI_BYTE8 *user_data) {
    (void)user_data;
    return 32;
}

/* Stops the simulation after a fault that makes its results meaningless.
 * vvp's exit status says so too: vpiFinish alone would let it end with 0,
 * and a script would take the run for a clean one. */
static void finish_failed(void) {
    vpip_set_return_value(1);
    vpi_control(vpiFinish, 1);
}

/* What each function is called and its arguments: "r" a register that
 * receives a value, "e" any expression; the first `required` of them must
 * be given. */
struct function {
    const char *name;
    const char *shape;
    int required;
};

/* One line naming the call's place in the design, then what went wrong. */
static void report(vpiHandle call, const struct function *fn, const char *fmt, ...)
    __attribute__((format(printf, 3, 4)));
static void report(vpiHandle call, const struct function *fn, const char *fmt, ...) {
    va_list ap;
    vpi_printf("ERROR: %s:%d: %s: ", vpi_get_str(vpiFile, call), (int)vpi_get(vpiLineNo, call),
               fn->name);
    va_start(ap, fmt);
    vpi_vprintf(fmt, ap);
    va_end(ap);
    vpi_printf("\n");
}

/* Collects up to max arguments of a call; returns how many there are. */
static int get_args(vpiHandle call, vpiHandle *args, int max) {
    vpiHandle it = vpi_iterate(vpiArgument, call);
    int n = 0;
    vpiHandle arg;
    if (it == NULL) return 0;
    while ((arg = vpi_scan(it)) != NULL) {
        if (n < max) args[n] = arg;
        n++;
    }
    return n;
}

static int is_reg(vpiHandle h) {
    return h != NULL && vpi_get(vpiType, h) == vpiReg;
}

/* Checked when the design is compiled: the argument count, and a register
 * where a value is written back. */
static PLI_INT32 check_call(PLI_BYTE8 *user_data) {
    const struct function *fn = (const struct function *)user_data;
    const char *shape = fn->shape;
    vpiHandle call = vpi_handle(vpiSysTfCall, NULL);
    vpiHandle args[2] = {NULL, NULL};
    struct call_site *site;
    int bad = 0;
    int most = (int)strlen(shape);
    int n = get_args(call, args, 2);
    int i;
    if (n < fn->required || n > most) {
        if (fn->required == most)
            report(call, fn, "takes %s argument(s)", most == 1 ? "one" : "two");
        else
            report(call, fn, "takes one or two arguments");
        finish_failed();
        return 0;
    }
    for (i = 0; i < n; i++)
        if (shape[i] == 'r' && !is_reg(args[i])) {
            report(call, fn, "argument %d must be a register", i + 1);
            finish_failed();
            bad = 1;
        }
    if (bad) return 0;
    site = calloc(1, sizeof *site);
    if (site == NULL) return 0; /* the call finds its arguments itself */
    for (i = 0; i < n; i++) {
        site->args[i] = args[i];
        site->sizes[i] = (int)vpi_get(vpiSize, args[i]);
    }
    site->next = call_sites;
    call_sites = site;
    vpi_put_userdata(call, site);
    return 0;
}

/* The arguments of a call: those found at compile time, else (no memory
 * was left for them then) looked up now into *spare. */
static struct call_site *get_call_site(vpiHandle call, struct call_site *spare) {
    struct call_site *site = (struct call_site *)vpi_get_userdata(call);
    int i, n;
    if (site != NULL) return site;
    n = get_args(call, spare->args, 2);
    for (i = 0; i < n && i < 2; i++)
        spare->sizes[i] = (int)vpi_get(vpiSize, spare->args[i]);
    return spare;
}

static void put_result(vpiHandle call, int v) {
    s_vpi_value val;
    val.format = vpiIntVal;
    val.value.integer = v;
    vpi_put_value(call, &val, NULL, vpiNoDelay);
}

/* The text of a string expression or of a register holding one. */
static char *get_string(vpiHandle h) {
    s_vpi_value val;
    val.format = vpiStringVal;
    vpi_get_value(h, &val);
    return val.value.str;
}

static PLI_INT32 getstr_plusarg(PLI_BYTE8 *user_data) {
    const struct function *fn = (const struct function *)user_data;
    vpiHandle call = vpi_handle(vpiSysTfCall, NULL);
    vpiHandle args[2] = {NULL, NULL};
    s_vpi_vlog_info info;
    char *prefix;
    size_t plen;
    int i;
    get_args(call, args, 2);
    prefix = strdup(get_string(args[0]));
    if (prefix == NULL || !vpi_get_vlog_info(&info)) {
        free(prefix);
        put_result(call, 0);
        return 0;
    }
    plen = strlen(prefix);
    for (i = 1; i < info.argc; i++) {
        const char *arg = info.argv[i];
        if (arg[0] == '+' && strncmp(arg + 1, prefix, plen) == 0) {
            const char *value = arg + 1 + plen;
            size_t room = (size_t)vpi_get(vpiSize, args[1]) / 8;
            s_vpi_value val;
            if (strlen(value) > room) {
                report(call, fn, "+%s%s is longer than the register (%zu characters)", prefix,
                       value, room);
                free(prefix);
                put_result(call, 0);
                return 0;
            }
            val.format = vpiStringVal;
            val.value.str = (PLI_BYTE8 *)value;
            vpi_put_value(args[1], &val, NULL, vpiNoDelay);
            free(prefix);
            put_result(call, 1);
            return 0;
        }
    }
    snprintf(missing_plusarg, sizeof missing_plusarg, "%s", prefix);
    free(prefix);
    put_result(call, 0);
    return 0;
}

/* The layout text of an open call into mf: the digits of each field as
 * decimal counts separated by blanks, none for a table without signals.
 * Returns 0, -1 for a text of another form, -2 when no memory is left. */
static int set_layout(struct mem_file *mf, const char *text) {
    const char *p;
    int tokens = 0;
    for (p = text; *p != '\0'; p++)
        if (*p != ' ' && (p == text || p[-1] == ' ')) tokens++;
    mf->layout = malloc(((size_t)tokens + 1) * sizeof *mf->layout);
    if (mf->layout == NULL) return -2;
    mf->declared = 1;
    for (p = text;;) {
        char *end;
        long digits;
        while (*p == ' ')
            p++;
        if (*p == '\0') return 0;
        if (!isdigit((unsigned char)*p)) return -1;
        errno = 0;
        digits = strtol(p, &end, 10);
        if (errno != 0 || digits < 1 || digits > INT_MAX / 4 || (*end != ' ' && *end != '\0'))
            return -1;
        mf->layout[mf->fields++] = (int)digits;
        p = end;
    }
}

/* Closes a memory file and frees what its reads kept; the slot is free
 * again. */
static void close_mem_file(struct mem_file *mf) {
    if (mf->fp != NULL) fclose(mf->fp);
    free(mf->name);
    free(mf->text);
    free(mf->layout);
    free(mf->vec);
    memset(mf, 0, sizeof *mf);
}

static PLI_INT32 open_mem_file(PLI_BYTE8 *user_data) {
    const struct function *fn = (const struct function *)user_data;
    vpiHandle call = vpi_handle(vpiSysTfCall, NULL);
    vpiHandle args[2] = {NULL, NULL};
    int n = get_args(call, args, 2);
    struct mem_file *mf;
    int slot, layout = 0;
    for (slot = 0; slot < MAX_MEM_FILES && mem_files[slot].fp != NULL; slot++)
        ;
    if (slot == MAX_MEM_FILES) {
        report(call, fn, "more than %d memory files open", MAX_MEM_FILES);
        put_result(call, 0);
        return 0;
    }
    mf = &mem_files[slot];
    /* Each string value lasts only to the next one asked for. */
    mf->name = strdup(get_string(args[0]));
    if (mf->name != NULL && n > 1) layout = set_layout(mf, get_string(args[1]));
    if (mf->name == NULL || layout == -2)
        report(call, fn, "out of memory");
    else if (layout == -1)
        report(call, fn, "the layout must be the digits of each field, such as \"1 2 1\"");
    else if ((mf->fp = fopen(mf->name, "r")) == NULL)
        report(call, fn, "%s: %s", mf->name, strerror(errno));
    if (mf->fp == NULL) {
        close_mem_file(mf);
        put_result(call, 0);
        return 0;
    }
    put_result(call, slot + 1);
    return 0;
}

static int hex_value(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/* The open file that a handle names, or NULL for anything else (x or z
 * bits, 0, a number never handed out, a closed file). */
static struct mem_file *get_mem_file(vpiHandle h, int size) {
    s_vpi_value val;
    int i, words = (size + 31) / 32;
    val.format = vpiVectorVal;
    vpi_get_value(h, &val);
    for (i = 0; i < words; i++)
        if (val.value.vector[i].bval != 0 || (i > 0 && val.value.vector[i].aval != 0)) return NULL;
    if (val.value.vector[0].aval < 1 || val.value.vector[0].aval > MAX_MEM_FILES) return NULL;
    return mem_files[val.value.vector[0].aval - 1].fp != NULL
               ? &mem_files[val.value.vector[0].aval - 1]
               : NULL;
}

/* What is wrong with a line, for the report: set by the checks below, empty
 * while all is well. */
struct fault {
    char text[160];
};

static void set_fault(struct fault *f, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
static void set_fault(struct fault *f, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(f->text, sizeof f->text, fmt, ap);
    va_end(ap);
}

/* The line's text without its line end: a newline, or a CR and a newline
 * (a file saved with CR LF line ends).  A CR anywhere else is a character
 * of the line. */
static size_t text_length(const char *text, size_t len) {
    if (len == 0 || text[len - 1] != '\n') return len;
    len--;
    if (len > 0 && text[len - 1] == '\r') len--;
    return len;
}

/* Checks the characters of a line and its layout: the fields (runs of
 * digits, each ended by an underscore) must be as many and as long as the
 * driver declares them, or without a declared layout as those of the first
 * line, which then sets the layout.  A line cut short, or one with a digit
 * lost or added, would otherwise shift every field after it into its
 * neighbour's bits and compare nonsense.  A declared layout is held
 * exactly, the underscore after the last field included; the first line
 * that sets one may end its last field at the line end, as it always could. */
static void check_layout(struct mem_file *mf, const char *text, size_t len, struct fault *f) {
    const int sets = !mf->declared && mf->line == 1;
    const char *whose = mf->declared ? "the driver declares" : "line 1 has";
    int fields = 0, digits = 0, total = 0, wrong = -1, wrong_digits = 0, unended = 0;
    size_t k;
    if (sets) {
        mf->layout = malloc((len + 1) * sizeof *mf->layout);
        if (mf->layout == NULL) {
            set_fault(f, "out of memory");
            return;
        }
    }
    for (k = 0; k <= len; k++) {
        if (k < len && text[k] != '_') {
            if (hex_value((unsigned char)text[k]) < 0) {
                set_fault(f, "a character that is not a hexadecimal digit");
                return;
            }
            digits++;
            total++;
            continue;
        }
        if (k == len) {
            if (digits == 0) break; /* after a final underscore */
            unended = 1;
        }
        if (sets)
            mf->layout[fields] = digits;
        else if (wrong < 0 && fields < mf->fields && mf->layout[fields] != digits) {
            wrong = fields;
            wrong_digits = digits;
        }
        fields++;
        digits = 0;
    }
    if (total == 0 && (sets || mf->fields > 0))
        set_fault(f, "a line without digits");
    else if (sets)
        mf->fields = fields;
    else if (fields != mf->fields)
        set_fault(f, "%d fields where %s %d", fields, whose, mf->fields);
    else if (wrong >= 0)
        set_fault(f, "field %d has %d digits where %s %d", wrong + 1, wrong_digits, whose,
                  mf->layout[wrong]);
    else if (unended && mf->declared)
        set_fault(f, "no _ after field %d", fields);
}

/* Reads a checked line as one hexadecimal number into the file's vector
 * buffer, sized for a register of `width` bits. */
static void parse_line(struct mem_file *mf, const char *text, size_t len, int width,
                       struct fault *f) {
    int bit = 0, i, words = (width + 31) / 32;
    size_t k;
    if (words > mf->words) {
        s_vpi_vecval *vec = realloc(mf->vec, (size_t)words * sizeof *vec);
        if (vec == NULL) {
            set_fault(f, "out of memory");
            return;
        }
        mf->vec = vec;
        mf->words = words;
    }
    for (i = 0; i < words; i++) {
        mf->vec[i].aval = 0;
        mf->vec[i].bval = 0;
    }
    /* From the last digit, the least significant, upward. */
    for (k = len; k-- > 0;) {
        int d = hex_value((unsigned char)text[k]);
        if (d < 0) continue; /* an underscore: check_layout let nothing else through */
        for (i = 0; i < 4; i++, bit++) {
            if (((d >> i) & 1) == 0) continue;
            if (bit >= width) {
                set_fault(f, "a line wider than the register");
                return;
            }
            mf->vec[bit / 32].aval |= 1u << (bit % 32);
        }
    }
}

/* Reads the next line of a memory file into the register `word` of `width`
 * bits.  Returns
 * 0, or -1 at the end of the file or on a fault, which f then describes. */
static int read_word(struct mem_file *mf, vpiHandle word, int width, struct fault *f) {
    ssize_t got;
    size_t len;
    s_vpi_value val;
    errno = 0;
    got = getline(&mf->text, &mf->cap, mf->fp);
    if (got < 0) {
        if (ferror(mf->fp) && errno == EISDIR)
            set_fault(f, "%s: a folder, not a memory file", mf->name);
        else if (ferror(mf->fp))
            set_fault(f, "%s: %s", mf->name, strerror(errno));
        else if (mf->line == 0)
            set_fault(f, "%s line 1: an empty memory file holds no vectors to check", mf->name);
        return -1;
    }
    mf->line++;
    len = text_length(mf->text, (size_t)got);
    check_layout(mf, mf->text, len, f);
    if (f->text[0] == '\0') parse_line(mf, mf->text, len, width, f);
    if (f->text[0] != '\0') {
        char what[sizeof f->text];
        memcpy(what, f->text, sizeof what);
        set_fault(f, "%s line %ld: %s", mf->name, mf->line, what);
        return -1;
    }
    val.format = vpiVectorVal;
    val.value.vector = mf->vec;
    vpi_put_value(word, &val, NULL, vpiNoDelay);
    return 0;
}

static PLI_INT32 read_mem_file(PLI_BYTE8 *user_data) {
    const struct function *fn = (const struct function *)user_data;
    vpiHandle call = vpi_handle(vpiSysTfCall, NULL);
    struct call_site spare = {{NULL, NULL}, {0, 0}, NULL};
    struct call_site *site = get_call_site(call, &spare);
    struct fault f = {""};
    struct mem_file *mf;
    int result = -1;
    mf = get_mem_file(site->args[0], site->sizes[0]);
    if (mf == NULL && missing_plusarg[0] != '\0')
        set_fault(&f, "no memory file: name it with +%s<file>", missing_plusarg);
    else if (mf == NULL)
        set_fault(&f, "no open memory file behind this handle");
    else
        result = read_word(mf, site->args[1], site->sizes[1], &f);
    if (f.text[0] != '\0') {
        report(call, fn, "%s", f.text);
        finish_failed();
    }
    put_result(call, result);
    return 0;
}

/* Closes every memory file and frees what its reads kept, when the
 * simulation ends. */
static PLI_INT32 close_mem_files(p_cb_data cb) {
    int slot;
    (void)cb;
    for (slot = 0; slot < MAX_MEM_FILES; slot++)
        close_mem_file(&mem_files[slot]);
    while (call_sites != NULL) {
        struct call_site *next = call_sites->next;
        free(call_sites);
        call_sites = next;
    }
    return 0;
}

static void register_function(const struct function *fn, PLI_INT32 (*calltf)(PLI_BYTE8 *)) {
    s_vpi_systf_data tf;
    tf.type = vpiSysFunc;
    tf.sysfunctype = vpiSysFuncInt;
    tf.tfname = fn->name;
    tf.calltf = calltf;
    tf.compiletf = check_call;
    tf.sizetf = int_size;
    tf.user_data = (PLI_BYTE8 *)fn;
    vpi_register_systf(&tf);
}

static const struct function getstr_fn = {"$getstr$plusarg", "er", 2};
static const struct function open_fn = {"$open_mem_file", "ee", 1};
static const struct function read_fn = {"$read_mem_file", "er", 2};

static void register_all(void) {
    s_cb_data cb;
    register_function(&getstr_fn, getstr_plusarg);
    register_function(&open_fn, open_mem_file);
    register_function(&read_fn, read_mem_file);
    memset(&cb, 0, sizeof cb);
    cb.reason = cbEndOfSimulation;
    cb.cb_rtn = close_mem_files;
    vpi_register_cb(&cb);
}

void (*vlog_startup_routines[])(void) = {register_all, NULL};
