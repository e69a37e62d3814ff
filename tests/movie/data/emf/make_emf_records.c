/* Writes the EMF fixtures for the records no Linux drawing program exports:
 * raster operations, blits, regions, brushes, mapping modes, world
 * transforms, clipping, DIB orientations and text records.  Built and run
 * once by make_emf_fixtures.sh; each picture is 192 x 144 pixels on a 96 dpi
 * reference device.  Texts carry advances as the system's own device context
 * writes them, taken from the font files with FreeType.
 * Usage: make_emf_records <output folder> <regular font file> <bold font file> */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <uemf.h>
#include <uemf_utf.h>

/* Picture size in device pixels; All, below, is the bounds rectangle that headers and text records
   use. */
enum { W = 192, H = 144 };

/* The open file's record list and handle table: begin creates both and end finishes and frees
   them, so one fixture must end before the next begins. */
static EMFTRACK *et;
static EMFHANDLES *eht;
static const char *outdir;
/* Index 0 is the regular font file and index 1 the bold one; font chooses between them by weight. */
static const char *fontFiles[2];
static FT_Library ftLibrary;
/* The face and pixel height of the last font selected; textw with no advances reads them, so font
   must run before it. */
static FT_Face currentFace;
static int currentHeight;

/* A NULL record from a builder or a failed append ends the program with status 1, so no call site
   checks results. */
static void add(char *rec) {
  if (!rec || emf_append((PU_ENHMETARECORD)rec, et, U_REC_FREE)) {
    fprintf(stderr, "record could not be written\n");
    exit(1);
  }
}

/* R takes left, top, right, bottom in that order. */
static U_RECTL R(int l, int t, int r, int b) {
  U_RECTL x = {l, t, r, b};
  return x;
}
static U_POINTL P(int x, int y) {
  U_POINTL p = {x, y};
  return p;
}
static U_SIZEL S(int x, int y) { return sizel_set(x, y); }
static const U_RECTL All = {0, 0, W - 1, H - 1};
static U_XFORM Identity(void) { return xform_set(1, 0, 0, 1, 0, 0); }

static void begin(const char *name) {
  char path[512];
  snprintf(path, sizeof path, "%s/%s.emf", outdir, name);
  if (emf_start(path, 4096, 4096, &et) || htable_create(128, 128, &eht)) exit(1);
  /* 96 dpi: 960 pixels on 254 mm. */
  U_RECTL frame = R(0, 0, W * 2540 / 96, H * 2540 / 96);
  size_t len;
  uint16_t *desc = U_Utf8ToUtf16le("lumivox fixture", 0, &len);
  /* A device of 960 x 960 pixels over 254 x 254 mm gives the 96 dpi reference; the description
     length counts the UTF-16 terminator too. */
  add(U_EMRHEADER_set(All, frame, NULL, (U_CBSTR)(len + 1), desc, S(960, 960), S(254, 254), 0));
  free(desc);
}

static void end(void) {
  /* The EOF record goes in before emf_finish writes the file; freeing clears et and eht for the
     next begin. */
  add(U_EMREOF_set(0, NULL, et));
  if (emf_finish(et, eht)) exit(1);
  emf_free(&et);
  htable_free(&eht);
}

/* The pen width goes in the x of a point. Like brush, pen selects the new object and returns its
   handle, so the caller can select a stock object and then drop it. */
static uint32_t pen(uint32_t style, int width, U_COLORREF c) {
  uint32_t ih;
  U_POINT w = {width, 0};
  add(createpen_set(&ih, eht, logpen_set(style, w, c)));
  add(selectobject_set(ih, eht));
  return ih;
}

static uint32_t brush(uint32_t style, U_COLORREF c, int hatch) {
  uint32_t ih;
  add(createbrushindirect_set(&ih, eht, logbrush_set(style, c, hatch)));
  add(selectobject_set(ih, eht));
  return ih;
}

/* Callers select a stock object first, so the object deleted is no longer the one selected. */
static void drop(uint32_t ih) { add(deleteobject_set(&ih, eht)); }

static void rect(int l, int t, int r, int b) { add(U_EMRRECTANGLE_set(R(l, t, r, b))); }

/* White paper with no outline. */
static void paper(void) {
  add(U_EMRSELECTOBJECT_set(U_NULL_PEN | U_STOCK_OBJECT));
  add(U_EMRSELECTOBJECT_set(U_WHITE_BRUSH | U_STOCK_OBJECT));
  /* The +1 reaches past the right and bottom edges, which a rectangle drawn without a pen leaves
     out. */
  rect(0, 0, W + 1, H + 1);
}

/* Four coloured stripes for raster operations to act on. */
static void stripes(void) {
  /* Four stripes of W / 4 = 48 pixels: stripe 1 spans 48 to 97, so each overlaps the start of the
     next and no gap is left. */
  const U_COLORREF colours[4] = {U_RGB(255, 0, 0), U_RGB(0, 160, 0), U_RGB(0, 0, 255), U_RGB(255, 220, 0)};
  add(U_EMRSELECTOBJECT_set(U_NULL_PEN | U_STOCK_OBJECT));
  for (int i = 0; i < 4; ++i) {
    uint32_t b = brush(U_BS_SOLID, colours[i], 0);
    rect(i * W / 4, 0, (i + 1) * W / 4 + 1, H + 1);
    add(U_EMRSELECTOBJECT_set(U_WHITE_BRUSH | U_STOCK_OBJECT));
    drop(b);
  }
}

static void font(const char *face, int height, int escapement, int weight) {
  size_t len;
  uint16_t *name = U_Utf8ToUtf16le(face, 0, &len);
  /* Escapement and orientation both take the given angle in tenths of a degree; a negative height,
     as the callers pass, asks for a character height. */
  U_LOGFONT lf = logfont_set(height, 0, escapement, escapement, weight, 0, 0, 0, U_ANSI_CHARSET, U_OUT_TT_PRECIS,
                             U_CLIP_DEFAULT_PRECIS, U_NONANTIALIASED_QUALITY, U_DEFAULT_PITCH | U_FF_SWISS, name);
  free(name);
  if (currentFace) FT_Done_Face(currentFace);
  /* A weight of 700 or more loads the bold file, otherwise the regular one, so the computed
     advances come from the face that matches the record. */
  if (FT_New_Face(ftLibrary, fontFiles[weight >= 700], 0, &currentFace)) exit(1);
  /* The advances scale by the absolute height: -24 scales as 24 pixels per em. */
  currentHeight = height < 0 ? -height : height;
  uint32_t ih;
  add(extcreatefontindirectw_set(&ih, eht, (char *)&lf, NULL));
  add(selectobject_set(ih, eht));
}

static void textw(int x, int y, const char *utf8, const uint32_t *dx, uint32_t options, U_RECTL clip) {
  size_t len;
  uint16_t *text = U_Utf8ToUtf16le(utf8, 0, &len);
  uint32_t *own = NULL;
  if (!dx) {  /* the font's advances rounded to pixels */
    /* At least one element is allocated so that an empty string still gets a buffer; a character
       FreeType cannot load keeps an advance of 0. */
    own = calloc(len ? len : 1, sizeof *own);
    for (size_t i = 0; i < len; ++i) {
      if (!FT_Load_Char(currentFace, text[i], FT_LOAD_NO_SCALE))
        own[i] = (uint32_t)((currentFace->glyph->advance.x * currentHeight + currentFace->units_per_EM / 2) /
                            currentFace->units_per_EM);
    }
    dx = own;
  }
  char *t = emrtext_set(P(x, y), (U_NUM_STR)len, 2, text, options, clip, (uint32_t *)dx);
  /* Every text record gets All as its bounds and scale factors of 1 and 1. */
  add(U_EMREXTTEXTOUTW_set(All, U_GM_COMPATIBLE, 1, 1, (PU_EMRTEXT)t));
  free(t);
  free(text);
  free(own);
}

/* A DIB of w x h pixels at 24 bits (or 32 with alpha), bottom-up unless
 * topdown; colours from a fixed pattern so that orientation shows. */
typedef struct {
  /* bmi is the header with an optional palette, px the pixel bytes and cb their count; free_dib
     releases both. */
  PU_BITMAPINFO bmi;
  char *px;
  uint32_t cb;
} Dib;

/* The four quadrants make orientation and mirroring visible: top left red, top right green, bottom
   left blue, bottom right black; y counts from the top. */
static uint32_t pattern_colour(int x, int y, int w, int h) {
  if (y < h / 2) return x < w / 2 ? 0xFF0000 : 0x00C000; /* top: red, green */
  return x < w / 2 ? 0x0000FF : 0x000000;                 /* bottom: blue, black */
}

static Dib dib(int w, int h, int bits, int topdown, int alpha) {
  Dib d;
  /* Rows are rounded up to 4 bytes: 32 pixels at 4 bits give (128 + 31) / 32 x 4 = 16 bytes, and
     16 pixels at 24 bits give 48. */
  int stride = ((w * bits + 31) / 32) * 4;
  d.cb = (uint32_t)(stride * h);
  d.px = calloc(1, d.cb);
  for (int y = 0; y < h; ++y) {
    /* y counts from the picture's top, so in bottom-up storage the top row goes to the last stored
       row. */
    int row = topdown ? y : h - 1 - y;
    unsigned char *p = (unsigned char *)d.px + row * stride;
    for (int x = 0; x < w; ++x) {
      uint32_t c = pattern_colour(x, y, w, h);
      unsigned a = 255;
      /* Alpha ramps from left to right: with w = 32, x = 0 gives 0 and x = 31 gives 255. */
      if (alpha) a = (unsigned)(x * 255 / (w - 1));
      unsigned r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
      if (bits == 4) {
        /* palette: 0 red, 1 green, 2 blue, 3 black */
        unsigned idx = c == 0xFF0000 ? 0 : c == 0x00C000 ? 1 : c == 0x0000FF ? 2 : 3;
        /* Even columns fill the high nibble and odd ones the low nibble; OR works because calloc
           zeroed the byte. */
        p[x / 2] |= (unsigned char)(x % 2 ? idx : idx << 4);
      } else if (bits == 32) {
        /* premultiplied, as the alpha blend expects */
        p[x * 4 + 0] = (unsigned char)(b * a / 255);
        p[x * 4 + 1] = (unsigned char)(g * a / 255);
        p[x * 4 + 2] = (unsigned char)(r * a / 255);
        p[x * 4 + 3] = (unsigned char)a;
      } else {
        /* 24-bit pixels are stored blue, green, red. */
        p[x * 3 + 0] = (unsigned char)b;
        p[x * 3 + 1] = (unsigned char)g;
        p[x * 3 + 2] = (unsigned char)r;
      }
    }
  }
  U_RGBQUAD palette[4] = {rgbquad_set(255, 0, 0, 0), rgbquad_set(0, 192, 0, 0), rgbquad_set(0, 0, 255, 0),
                          rgbquad_set(0, 0, 0, 0)};
  /* A negative height marks a top-down DIB; only 4-bit pictures carry the four-entry palette and a
     colour count of 4. */
  U_BITMAPINFOHEADER bh = bitmapinfoheader_set(w, topdown ? -h : h, 1, (uint16_t)bits, U_BI_RGB, d.cb, 3780, 3780,
                                               bits == 4 ? 4 : 0, 0);
  d.bmi = bitmapinfo_set(bh, bits == 4 ? palette : NULL);
  return d;
}

/* A 1-bit DIB of 8 x 8 from eight row bytes (top row first). */
static Dib mono8(const unsigned char rows[8]) {
  Dib d;
  /* 8 pixels at 1 bit fill one byte, padded to 4 bytes per row, so 32 bytes for 8 rows. */
  d.cb = 8 * 4;
  d.px = calloc(1, d.cb);
  /* Rows arrive top first and are stored bottom-up; only the first byte of each 4-byte row is
     used. */
  for (int y = 0; y < 8; ++y) d.px[(7 - y) * 4] = (char)rows[y];
  U_RGBQUAD colours[2] = {rgbquad_set(0, 0, 0, 0), rgbquad_set(255, 255, 255, 0)};
  U_BITMAPINFOHEADER bh = bitmapinfoheader_set(8, 8, 1, 1, U_BI_RGB, d.cb, 0, 0, 2, 0);
  d.bmi = bitmapinfo_set(bh, colours);
  return d;
}

static void free_dib(Dib d) {
  free(d.bmi);
  free(d.px);
}

static PU_RGNDATA region(const U_RECTL *rects, int n) {
  /* Needs n of at least 1; the header's bound is the union of all rectangles. */
  U_RECTL bound = rects[0];
  for (int i = 1; i < n; ++i) {
    if (rects[i].left < bound.left) bound.left = rects[i].left;
    if (rects[i].top < bound.top) bound.top = rects[i].top;
    if (rects[i].right > bound.right) bound.right = rects[i].right;
    if (rects[i].bottom > bound.bottom) bound.bottom = rects[i].bottom;
  }
  return rgndata_set(rgndataheader_set(n, bound), (PU_RECTL)rects);
}

/* ---- the fixtures ---- */

static void rop2_xor(void) {
  begin("rop2_xor");
  stripes();
  /* XORPEN combines the brush colour with the destination by XOR, so the white brush inverts the
     stripes. */
  add(U_EMRSETROP2_set(U_R2_XORPEN));
  uint32_t b = brush(U_BS_SOLID, U_RGB(255, 255, 255), 0);
  pen(U_PS_SOLID, 1, U_RGB(0, 0, 0));
  /* The solid pen just created is replaced by the null pen, so the XOR rectangles have no outline. */
  add(U_EMRSELECTOBJECT_set(U_NULL_PEN | U_STOCK_OBJECT));
  rect(20, 20, 120, 100);
  rect(70, 50, 170, 130); /* the overlap comes back */
  add(U_EMRSELECTOBJECT_set(U_WHITE_BRUSH | U_STOCK_OBJECT));
  drop(b);
  /* A 5-pixel white line, also drawn under XOR, inverts the stripes along its path. */
  uint32_t p = pen(U_PS_SOLID, 5, U_RGB(255, 255, 255));
  add(U_EMRMOVETOEX_set(P(10, 130)));
  add(U_EMRLINETO_set(P(180, 10)));
  add(U_EMRSELECTOBJECT_set(U_BLACK_PEN | U_STOCK_OBJECT));
  drop(p);
  /* R2_NOT inverts the destination whatever the brush, so the triangle shows the negated stripes. */
  add(U_EMRSETROP2_set(U_R2_NOT));
  add(U_EMRSELECTOBJECT_set(U_NULL_PEN | U_STOCK_OBJECT));
  U_POINT16 tri[3] = {{150, 10}, {185, 60}, {115, 60}};
  add(U_EMRPOLYGON16_set(R(115, 10, 185, 60), 3, tri));
  end();
}

static const struct {
  const char *name;
  uint32_t rop;
} rops[] = {
    {"SRCCOPY", U_SRCCOPY},     {"SRCPAINT", U_SRCPAINT},       {"SRCAND", U_SRCAND},           {"SRCINVERT", U_SRCINVERT},
    {"SRCERASE", U_SRCERASE},   {"NOTSRCCOPY", U_NOTSRCCOPY},   {"NOTSRCERASE", U_NOTSRCERASE}, {"MERGECOPY", U_MERGECOPY},
    {"MERGEPAINT", U_MERGEPAINT}, {"PATCOPY", U_PATCOPY},       {"PATPAINT", U_PATPAINT},       {"PATINVERT", U_PATINVERT},
    {"DSTINVERT", U_DSTINVERT}, {"BLACKNESS", U_BLACKNESS},     {"WHITENESS", U_WHITENESS},     {"DSTCOPY", 0x00AA0029},
};

static void bitblt_rops(void) {
  begin("bitblt_rops");
  stripes();
  uint32_t b = brush(U_BS_HATCHED, U_RGB(255, 0, 255), U_HS_DIAGCROSS);
  Dib d = dib(32, 24, 4, 0, 0);
  /* 4 x 4 cells of 48 x 36 pixels, each a 32 x 24 blit at the cell's centre */
  for (int i = 0; i < 16; ++i) {
    /* Each cell is 48 x 36 and each blit 32 x 24, so the offsets (48 - 32) / 2 = 8 and (36 - 24) /
       2 = 6 centre it; i = 5 gives (56, 42). */
    int x = (i % 4) * 48 + 8, y = (i / 4) * 36 + 6;
    uint32_t rop = rops[i].rop;
    /* Within the operation byte at bits 16 to 23, each result bit with source 0 is compared with
       the bit for source 1, two positions higher. SRCCOPY's byte 0xCC gives (0x33 ^ 0xCC) & 0x33 =
       0x33, so it uses the source; PATCOPY's 0xF0 gives (0x3C ^ 0xF0) & 0x33 = 0, so it does not. */
    int usesSource = ((rop >> 2) ^ rop) & 0x330000;
    /* Operations without a source carry no bitmap; the hatched magenta brush is the pattern for
       the operations that use one. */
    add(U_EMRBITBLT_set(R(x, y, x + 31, y + 23), P(x, y), P(32, 24), P(0, 0), Identity(), U_RGB(255, 255, 255),
                        U_DIB_RGB_COLORS, rop, usesSource ? d.bmi : NULL, usesSource ? d.cb : 0,
                        usesSource ? d.px : NULL));
  }
  free_dib(d);
  add(U_EMRSELECTOBJECT_set(U_WHITE_BRUSH | U_STOCK_OBJECT));
  drop(b);
  end();
}

static void dib_orientation(void) {
  begin("dib_orientation");
  paper();
  Dib up = dib(16, 12, 24, 0, 0), down = dib(16, 12, 24, 1, 0);
  /* the same picture both ways: the two must look alike */
  add(U_EMRSTRETCHDIBITS_set(R(8, 8, 71, 55), P(8, 8), P(64, 48), P(0, 0), P(16, 12), U_DIB_RGB_COLORS, U_SRCCOPY,
                             up.bmi, up.cb, up.px));
  add(U_EMRSTRETCHDIBITS_set(R(104, 8, 167, 55), P(104, 8), P(64, 48), P(0, 0), P(16, 12), U_DIB_RGB_COLORS,
                             U_SRCCOPY, down.bmi, down.cb, down.px));
  /* mirrored by a negative destination width, then height */
  add(U_EMRSTRETCHDIBITS_set(R(8, 72, 71, 119), P(71, 72), P(-64, 48), P(0, 0), P(16, 12), U_DIB_RGB_COLORS,
                             U_SRCCOPY, up.bmi, up.cb, up.px));
  add(U_EMRSTRETCHBLT_set(R(104, 72, 167, 119), P(104, 72), P(64, 48), P(0, 0), P(16, 12), Identity(),
                          U_RGB(255, 255, 255), U_DIB_RGB_COLORS, U_SRCCOPY, down.bmi, down.cb, down.px));
  /* a part of the source only */
  add(U_EMRSTRETCHDIBITS_set(R(176, 120, 191, 143), P(176, 120), P(16, 24), P(0, 0), P(8, 6), U_DIB_RGB_COLORS,
                             U_SRCCOPY, up.bmi, up.cb, up.px));
  free_dib(up);
  free_dib(down);
  end();
}

static void maskblt(void) {
  begin("maskblt");
  stripes();
  Dib d = dib(64, 48, 4, 0, 0);
  /* the mask: a 64 x 48 1-bit picture of a circle */
  Dib m;
  /* 64 pixels at 1 bit are 8 bytes per row, already a multiple of 4. */
  int stride = 8;
  m.cb = (uint32_t)(stride * 48);
  m.px = calloc(1, m.cb);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      int dx = x - 32, dy = y - 24;
      /* Points closer than 22 pixels to (32, 24) are set; the leftmost pixel of a byte is its high
         bit, and rows are stored bottom-up. */
      if (dx * dx + dy * dy < 22 * 22) m.px[(47 - y) * stride + x / 8] |= (char)(0x80 >> (x % 8));
    }
  U_RGBQUAD colours[2] = {rgbquad_set(0, 0, 0, 0), rgbquad_set(255, 255, 255, 0)};
  m.bmi = bitmapinfo_set(bitmapinfoheader_set(64, 48, 1, 1, U_BI_RGB, m.cb, 0, 0, 2, 0), colours);
  /* foreground SRCCOPY where the mask is set, background the destination */
  add(U_EMRMASKBLT_set(R(20, 20, 83, 67), P(20, 20), P(64, 48), P(0, 0), Identity(), U_RGB(255, 255, 255),
                       U_DIB_RGB_COLORS, P(0, 0), U_DIB_RGB_COLORS, 0xAACC0020, d.bmi, d.cb, d.px, m.bmi, m.cb, m.px));
  add(U_EMRMASKBLT_set(R(110, 70, 173, 117), P(110, 70), P(64, 48), P(0, 0), Identity(), U_RGB(255, 255, 255),
                       U_DIB_RGB_COLORS, P(0, 0), U_DIB_RGB_COLORS, 0xAA660046, d.bmi, d.cb, d.px, m.bmi, m.cb, m.px));
  free_dib(d);
  free_dib(m);
  end();
}

static void alphablend(void) {
  begin("alphablend");
  stripes();
  Dib d = dib(32, 24, 32, 0, 1);
  /* The fields are operation, flags, constant alpha and format; format 1 uses each pixel's alpha
     with the constant at full strength. */
  U_BLEND perPixel = {0, 0, 255, 1 /* AC_SRC_ALPHA */};
  add(U_EMRALPHABLEND_set(R(10, 10, 137, 105), P(10, 10), P(128, 96), P(0, 0), P(32, 24), Identity(),
                          U_RGB(255, 255, 255), U_DIB_RGB_COLORS, perPixel, d.bmi, d.cb, d.px));
  free_dib(d);
  /* Built without alpha, so every alpha byte is 255. */
  Dib o = dib(16, 12, 32, 0, 0);
  /* A constant of 128 with format 0 draws the whole picture at about half opacity, ignoring the
     pixel alpha. */
  U_BLEND constant = {0, 0, 128, 0};
  add(U_EMRALPHABLEND_set(R(120, 90, 183, 137), P(120, 90), P(64, 48), P(0, 0), P(16, 12), Identity(),
                          U_RGB(255, 255, 255), U_DIB_RGB_COLORS, constant, o.bmi, o.cb, o.px));
  free_dib(o);
  end();
}

static void smalltextout(void) {
  begin("smalltextout");
  paper();
  font("Liberation Sans", -24, 0, U_FW_NORMAL);
  add(U_EMRSETTEXTCOLOR_set(U_RGB(0, 0, 128)));
  add(U_EMRSETBKMODE_set(U_TRANSPARENT));
  /* Baseline alignment makes each y below a baseline. */
  add(U_EMRSETTEXTALIGN_set(U_TA_BASELINE));
  /* 8-bit characters without a rectangle */
  const char *a = "Small text";
  /* 8-bit characters, counted by strlen. */
  add(U_EMRSMALLTEXTOUT_set(P(10, 40), (U_NUM_STR)strlen(a), U_ETO_SMALL_CHARS | U_ETO_NO_RECT, U_GM_COMPATIBLE, 1, 1,
                            All, a));
  /* 16-bit characters without a rectangle */
  size_t len;
  uint16_t *w = U_Utf8ToUtf16le("Wide chars", 0, &len);
  /* UTF-16 characters without SMALL_CHARS; len comes from the converter. */
  add(U_EMRSMALLTEXTOUT_set(P(10, 80), (U_NUM_STR)len, U_ETO_NO_RECT, U_GM_COMPATIBLE, 1, 1, All, (char *)w));
  free(w);
  /* 8-bit characters with a clipping rectangle that cuts the text */
  const char *c = "Clipped text";
  add(U_EMRSMALLTEXTOUT_set(P(10, 120), (U_NUM_STR)strlen(c), U_ETO_SMALL_CHARS | U_ETO_CLIPPED, U_GM_COMPATIBLE, 1,
                            1, R(10, 100, 90, 130), c));
  end();
}

static void regions(void) {
  begin("regions");
  paper();
  uint32_t red = brush(U_BS_SOLID, U_RGB(220, 0, 0), 0);
  U_RECTL a[3] = {R(10, 10, 60, 30), R(10, 30, 90, 50), R(40, 50, 90, 70)};
  PU_RGNDATA rgn = region(a, 3);
  /* FILLRGN names the red brush by handle; its bounds 10 to 89 by 10 to 69 cover all three
     rectangles. */
  add(U_EMRFILLRGN_set(R(10, 10, 89, 69), red, rgn));
  free(rgn);
  uint32_t green = brush(U_BS_SOLID, U_RGB(0, 160, 0), 0);
  U_RECTL b[2] = {R(110, 10, 180, 30), R(130, 30, 160, 70)};
  rgn = region(b, 2);
  /* The selected brush is green, selected last by brush(). */
  add(U_EMRPAINTRGN_set(rgn)); /* with the selected brush */
  free(rgn);
  /* clip to two bands, then fill a big blue ellipse through them */
  U_RECTL c[2] = {R(0, 80, 192, 95), R(0, 110, 192, 125)};
  rgn = region(c, 2);
  /* RGN_COPY replaces any clip with the two bands, and the clip stays in force to the end of this
     picture. */
  add(U_EMREXTSELECTCLIPRGN_set(U_RGN_COPY, rgn));
  free(rgn);
  uint32_t blue = brush(U_BS_SOLID, U_RGB(0, 0, 220), 0);
  add(U_EMRSELECTOBJECT_set(U_NULL_PEN | U_STOCK_OBJECT));
  /* Only the parts of the ellipse inside the bands 80 to 95 and 110 to 125 appear. */
  add(U_EMRELLIPSE_set(R(20, 75, 172, 135)));
  add(U_EMRSELECTOBJECT_set(U_WHITE_BRUSH | U_STOCK_OBJECT));
  drop(red);
  drop(green);
  drop(blue);
  end();
}

static void brushes(void) {
  begin("brushes");
  paper();
  add(U_EMRSELECTOBJECT_set(U_BLACK_PEN | U_STOCK_OBJECT));
  add(U_EMRSETBKCOLOR_set(U_RGB(255, 255, 160)));
  for (int i = 0; i < 6; ++i) {
    /* Even cells are opaque, so the gaps between hatch lines take the light yellow background; odd
       cells are transparent. */
    add(U_EMRSETBKMODE_set(i % 2 ? U_TRANSPARENT : U_OPAQUE));
    /* The loop index is the hatch style, one of six. */
    uint32_t b = brush(U_BS_HATCHED, U_RGB(0, 0, 200), i);
    /* 3 x 2 cells of 64 x 48, each rectangle 57 x 41 inside a 4-pixel margin. */
    int x = (i % 3) * 64 + 4, y = (i / 3) * 48 + 4;
    rect(x, y, x + 57, y + 41);
    add(U_EMRSELECTOBJECT_set(U_WHITE_BRUSH | U_STOCK_OBJECT));
    drop(b);
  }
  add(U_EMRSETBKMODE_set(U_OPAQUE));
  /* a DIB pattern brush of 8 x 8 24-bit pixels */
  Dib d = dib(8, 8, 24, 0, 0);
  uint32_t ih;
  /* The pattern brush repeats the 8 x 8 quadrant picture from dib. */
  add(createdibpatternbrushpt_set(&ih, eht, U_DIB_RGB_COLORS, d.bmi, d.cb, d.px));
  add(selectobject_set(ih, eht));
  rect(4, 100, 92, 140);
  add(U_EMRSELECTOBJECT_set(U_WHITE_BRUSH | U_STOCK_OBJECT));
  drop(ih);
  free_dib(d);
  /* a monochrome brush: text colour for 0 bits, background colour for 1 bits */
  static const unsigned char checks[8] = {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F};
  /* The upper four rows set their left half and the lower four their right half. */
  Dib m = mono8(checks);
  add(U_EMRSETTEXTCOLOR_set(U_RGB(200, 0, 0)));
  add(createmonobrush_set(&ih, eht, U_DIB_PAL_COLORS, m.bmi, m.cb, m.px));
  add(selectobject_set(ih, eht));
  rect(100, 100, 188, 140);
  add(U_EMRSELECTOBJECT_set(U_WHITE_BRUSH | U_STOCK_OBJECT));
  drop(ih);
  free_dib(m);
  end();
}

/* The same drawing of a house under four coordinate systems. */
static void house(int scale, int flipY) {
  uint32_t b = brush(U_BS_SOLID, U_RGB(0, 120, 220), 0);
  /* A pen of width 0 draws one device pixel wide in every mapping mode. */
  uint32_t p = pen(U_PS_SOLID, 0, U_RGB(0, 0, 0));
  /* flipY negates every y, so modes with y pointing up draw at negative y; scale multiplies the
     coordinates so that each mode maps them back to about the same pixels. */
  int s = flipY ? -scale : scale;
  rect(20 * scale, 60 * s, 100 * scale, 130 * s);
  U_POINTL roof[3] = {P(10 * scale, 60 * s), P(60 * scale, 15 * s), P(110 * scale, 60 * s)};
  add(U_EMRPOLYGON_set(All, 3, roof));
  add(U_EMRSELECTOBJECT_set(U_WHITE_BRUSH | U_STOCK_OBJECT));
  drop(b);
  b = brush(U_BS_SOLID, U_RGB(230, 180, 0), 0);
  add(U_EMRELLIPSE_set(R(130 * scale, 20 * s, 175 * scale, 65 * s)));
  add(U_EMRSELECTOBJECT_set(U_BLACK_PEN | U_STOCK_OBJECT));
  add(U_EMRSELECTOBJECT_set(U_WHITE_BRUSH | U_STOCK_OBJECT));
  drop(b);
  drop(p);
}

static void mapmodes(void) {
  begin("mapmode_anisotropic");
  paper();
  /* as LibreOffice writes it: logical units of 1/100 mm, window and viewport */
  add(U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
  add(U_EMRSETWINDOWORGEX_set(P(0, 0)));
  /* A window of 1920 x 1440 over a viewport of 192 x 144 is 10 units per pixel: house(10, 0) puts
     the roof apex (600, 150) at pixel (60, 15). */
  add(U_EMRSETWINDOWEXTEX_set(S(W * 10, H * 10)));
  add(U_EMRSETVIEWPORTORGEX_set(P(0, 0)));
  add(U_EMRSETVIEWPORTEXTEX_set(S(W, H)));
  house(10, 0);
  end();

  begin("mapmode_negative_extents");
  paper();
  /* y up: a negative window height, origin at the bottom */
  add(U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
  /* With a window height of -H, logical y -60 from house(1, 1) lands on device row 60. */
  add(U_EMRSETWINDOWEXTEX_set(S(W, -H)));
  add(U_EMRSETVIEWPORTEXTEX_set(S(W, H)));
  add(U_EMRSETVIEWPORTORGEX_set(P(0, 0)));
  add(U_EMRSETWINDOWORGEX_set(P(0, 0)));
  house(1, 1);
  end();

  begin("mapmode_himetric");
  paper();
  /* 1/100 mm with y up: drawn at negative y */
  add(U_EMRSETMAPMODE_set(U_MM_HIMETRIC));
  /* On the reference device, 960 pixels over 254 mm, one pixel is about 26.46 hundredths of a
     millimetre; 60 x 26 = 1560, drawn at -1560, lands about 59 pixels down. */
  house(26, 1);
  end();

  begin("mapmode_isotropic");
  paper();
  /* the window is twice as wide as high: isotropic keeps the aspect */
  add(U_EMRSETMAPMODE_set(U_MM_ISOTROPIC));
  /* Isotropic mode uses the smaller ratio on both axes: min(192 / 400, 144 / 200) = 0.48, so
     doubled coordinates come out at 0.96 of a pixel each. */
  add(U_EMRSETWINDOWEXTEX_set(S(400, 200)));
  add(U_EMRSETVIEWPORTEXTEX_set(S(W, H)));
  house(2, 0);
  end();
}

static void world_transform(void) {
  begin("world_transform");
  paper();
  uint32_t b = brush(U_BS_SOLID, U_RGB(200, 0, 0), 0);
  /* scale by 2: a 20 x 15 rectangle covers 40 x 30 pixels */
  add(U_EMRSETWORLDTRANSFORM_set(xform_set(2, 0, 0, 2, 0, 0)));
  /* Under the scale of 2, columns 5 to 25 cover device columns 10 to 50. */
  rect(5, 5, 25, 20);
  /* left- and right-multiplied translations differ under the scale */
  add(U_EMRMODIFYWORLDTRANSFORM_set(xform_set(1, 0, 0, 1, 20, 0), U_MWT_LEFTMULTIPLY));
  rect(5, 25, 25, 40); /* moved by 40 pixels */
  add(U_EMRMODIFYWORLDTRANSFORM_set(xform_set(1, 0, 0, 1, 20, 0), U_MWT_RIGHTMULTIPLY));
  rect(5, 45, 25, 60); /* moved by another 20 */
  add(U_EMRMODIFYWORLDTRANSFORM_set(Identity(), U_MWT_IDENTITY));
  add(U_EMRSELECTOBJECT_set(U_WHITE_BRUSH | U_STOCK_OBJECT));
  drop(b);
  b = brush(U_BS_SOLID, U_RGB(0, 0, 200), 0);
  /* a rotation by 30 degrees about (140, 60) */
  add(U_EMRSETWORLDTRANSFORM_set(xform_set(0.8660254f, 0.5f, -0.5f, 0.8660254f, 140, 60)));
  rect(-30, -15, 30, 15);
  /* eM21 of 0.5 adds half of y to x: the rectangle's top at y 100 shifts by 50 and its bottom at y
     130 by 65. */
  add(U_EMRSETWORLDTRANSFORM_set(xform_set(1, 0, 0.5f, 1, 0, 0))); /* shear */
  rect(60, 100, 120, 130);
  add(U_EMRSELECTOBJECT_set(U_WHITE_BRUSH | U_STOCK_OBJECT));
  drop(b);
  end();
}

static void nested_clip(void) {
  begin("nested_clip");
  paper();
  add(U_EMRSELECTOBJECT_set(U_NULL_PEN | U_STOCK_OBJECT));
  uint32_t red = brush(U_BS_SOLID, U_RGB(220, 0, 0), 0);
  /* Each SAVEDC pushes the state, clip included, and each RESTOREDC of -1 pops one level. */
  add(U_EMRSAVEDC_set());
  add(U_EMRINTERSECTCLIPRECT_set(R(10, 10, 150, 120)));
  add(U_EMRSAVEDC_set());
  add(U_EMRINTERSECTCLIPRECT_set(R(40, 30, 182, 134))); /* intersects: 40..150 x 30..120 */
  add(U_EMREXCLUDECLIPRECT_set(R(70, 60, 110, 90)));    /* a hole */
  rect(0, 0, W, H);
  add(U_EMRRESTOREDC_set(-1)); /* back to 10..150 x 10..120 */
  uint32_t green = brush(U_BS_SOLID, U_RGB(0, 160, 0), 0);
  /* Clipped to 10 to 150 by 10 to 120, only columns 10 to 30 of this strip show. */
  rect(0, 0, 30, H);
  add(U_EMRRESTOREDC_set(-1)); /* no clip */
  uint32_t blue = brush(U_BS_SOLID, U_RGB(0, 0, 220), 0);
  /* Both levels are popped, so the blue rectangle is not clipped. */
  rect(160, 0, W, 40);
  add(U_EMRSELECTOBJECT_set(U_WHITE_BRUSH | U_STOCK_OBJECT));
  drop(red);
  drop(green);
  drop(blue);
  end();
}

static void text_layout(void) {
  begin("text_layout");
  paper();
  add(U_EMRSETBKMODE_set(U_TRANSPARENT));
  add(U_EMRSETTEXTCOLOR_set(U_RGB(0, 0, 0)));
  font("Liberation Sans", -16, 0, U_FW_NORMAL);
  /* a vertical guide the aligned texts hang on */
  add(U_EMRSELECTOBJECT_set(U_BLACK_PEN | U_STOCK_OBJECT));
  add(U_EMRMOVETOEX_set(P(96, 0)));
  add(U_EMRLINETO_set(P(96, 70)));
  add(U_EMRSETTEXTALIGN_set(U_TA_LEFT | U_TA_TOP));
  /* Left and top alignment put the text right of the guide with its top at y 2; the next two end
     centred on the guide at baseline 40 and right-aligned with their bottom at 68. */
  textw(96, 2, "Left", NULL, 0, All);
  add(U_EMRSETTEXTALIGN_set(U_TA_CENTER | U_TA_BASELINE));
  textw(96, 40, "Center", NULL, 0, All);
  add(U_EMRSETTEXTALIGN_set(U_TA_RIGHT | U_TA_BOTTOM));
  textw(96, 68, "Right", NULL, 0, All);
  /* spaced out by an advance array */
  add(U_EMRSETTEXTALIGN_set(U_TA_LEFT | U_TA_BASELINE));
  /* Six advances for six letters: each letter starts 20 pixels after the one before. */
  uint32_t dx[6] = {20, 20, 20, 20, 20, 20};
  textw(4, 90, "SPACED", dx, 0, All);
  /* opaque background rectangle */
  add(U_EMRSETBKMODE_set(U_OPAQUE));
  add(U_EMRSETBKCOLOR_set(U_RGB(255, 255, 0)));
  /* ETO_OPAQUE fills the rectangle 2 to 80 by 104 to 126 with the yellow background before the
     text is drawn. */
  textw(4, 120, "Opaque", NULL, U_ETO_OPAQUE, R(2, 104, 80, 126));
  add(U_EMRSETBKMODE_set(U_TRANSPARENT));
  /* rotated by 45 degrees, bold and red */
  add(U_EMRSETTEXTCOLOR_set(U_RGB(200, 0, 0)));
  /* An escapement of 450 tenths is 45 degrees; weight 700 also makes textw measure with the bold
     file. */
  font("Liberation Sans", -18, 450, 700);
  textw(120, 130, "Turned", NULL, 0, All);
  end();
}

static void fill_modes(void) {
  begin("fill_modes");
  paper();
  uint32_t b = brush(U_BS_SOLID, U_RGB(0, 100, 200), 0);
  pen(U_PS_SOLID, 1, U_RGB(0, 0, 0));
  U_POINT16 star[5];
  /* Vertices are visited in star order, so the edges cross and enclose a central pentagon that
     alternate mode leaves open and winding mode fills. */
  static const int sx[5] = {48, 76, 4, 92, 20}, sy[5] = {4, 88, 36, 36, 88};
  for (int k = 0; k < 2; ++k) {
    add(U_EMRSETPOLYFILLMODE_set(k ? U_WINDING : U_ALTERNATE));
    for (int i = 0; i < 5; ++i) {
      /* The second star is the same shape moved 96 pixels right, drawn in winding mode. */
      star[i].x = (int16_t)(sx[i] + k * 96);
      star[i].y = (int16_t)sy[i];
    }
    add(U_EMRPOLYGON16_set(R(k * 96 + 4, 4, k * 96 + 92, 88), 5, star));
  }
  /* nested squares, both clockwise: a hole only when alternating */
  uint32_t counts[2] = {4, 4};
  U_POINTL sq[8];
  for (int k = 0; k < 2; ++k) {
    add(U_EMRSETPOLYFILLMODE_set(k ? U_WINDING : U_ALTERNATE));
    int x = 20 + k * 96;
    U_POINTL s[8] = {P(x, 96), P(x + 56, 96), P(x + 56, 140), P(x, 140),
                     P(x + 16, 106), P(x + 40, 106), P(x + 40, 130), P(x + 16, 130)};
    memcpy(sq, s, sizeof s);
    /* counts splits the 8 points into two polygons of 4: the outer square and the inner one. */
    add(U_EMRPOLYPOLYGON_set(R(x, 96, x + 56, 140), 2, counts, 8, sq));
  }
  end();
  (void)b;
}

static void lines_arcs(void) {
  begin("lines_arcs");
  paper();
  uint32_t p = pen(U_PS_SOLID, 3, U_RGB(0, 0, 160));
  add(U_EMRMOVETOEX_set(P(10, 10)));
  U_POINT16 zig[3] = {{30, 40}, {50, 10}, {70, 40}};
  /* POLYLINETO starts at the current position (10, 10) set by MOVETO and leaves it at (70, 40). */
  add(U_EMRPOLYLINETO16_set(R(10, 10, 70, 40), 3, zig));
  add(U_EMRARCTO_set(R(70, 10, 130, 70), P(70, 40), P(130, 40))); /* from where the polyline ended */
  /* ARCTO leaves the current position at the arc's end, so this line continues from there. */
  add(U_EMRLINETO_set(P(180, 60)));
  add(U_EMRSELECTOBJECT_set(U_BLACK_PEN | U_STOCK_OBJECT));
  drop(p);
  pen(U_PS_SOLID, 1, U_RGB(0, 0, 0));
  uint32_t b = brush(U_BS_SOLID, U_RGB(250, 170, 0), 0);
  /* Radials run from the box centre (40, 110) through (70, 110) and (40, 80); drawn
     counterclockwise, the default direction, this gives a quarter pie. */
  add(U_EMRPIE_set(R(10, 80, 70, 140), P(70, 110), P(40, 80)));
  /* From east to west of the centre (110, 110), counterclockwise, the chord keeps the upper half. */
  add(U_EMRCHORD_set(R(80, 80, 140, 140), P(140, 110), P(80, 110)));
  /* The corners are rounded by an ellipse of 16 x 16. */
  add(U_EMRROUNDRECT_set(R(148, 80, 188, 140), S(16, 16)));
  /* a path: a triangle with a bezier side, stroked and filled */
  add(U_EMRBEGINPATH_set());
  add(U_EMRMOVETOEX_set(P(150, 10)));
  U_POINTL bz[3] = {P(190, 10), P(190, 50), P(150, 50)};
  add(U_EMRPOLYBEZIERTO_set(R(150, 10, 190, 50), 3, bz));
  /* CLOSEFIGURE adds the straight side from (150, 50) back to (150, 10). */
  add(U_EMRCLOSEFIGURE_set());
  add(U_EMRENDPATH_set());
  add(U_EMRSTROKEANDFILLPATH_set(R(150, 10, 190, 50)));
  add(U_EMRSELECTOBJECT_set(U_WHITE_BRUSH | U_STOCK_OBJECT));
  drop(b);
  end();
}

int main(int argc, char **argv) {
  /* Exactly three arguments are needed; otherwise the program returns 2. */
  if (argc != 4) {
    fprintf(stderr, "usage: %s <output folder> <regular font file> <bold font file>\n", argv[0]);
    return 2;
  }
  outdir = argv[1];
  fontFiles[0] = argv[2];
  fontFiles[1] = argv[3];
  /* A FreeType failure returns 1; the fixtures then run in turn, each opening and finishing its
     own file. */
  if (FT_Init_FreeType(&ftLibrary)) return 1;
  rop2_xor();
  bitblt_rops();
  dib_orientation();
  maskblt();
  alphablend();
  smalltextout();
  regions();
  brushes();
  mapmodes();
  world_transform();
  nested_clip();
  text_layout();
  fill_modes();
  lines_arcs();
  return 0;
}
