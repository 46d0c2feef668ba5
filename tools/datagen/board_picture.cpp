// The board: a race track laid along the links of the node table that the
// rules use, so that the road passes under every node a car can stand on.
// Drawn over virtual units 0..512, two pixels to the unit.
#include "canvas.h"
#include "pictures.h"

#include "game/board.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// Masks and textures are full-size pixel images painted under an identity matrix. The drawing
// context is scaled by kScale, so everything drawn directly uses units.
const int kPixels = 1024;
const double kUnits = 512;
const double kScale = kPixels / kUnits;

// Road sizes in virtual units. A car is 18 x 18, so a node's disc of
// radius 12 covers it whatever its heading.
const double kTrackLink = 22, kTrackDisc = 12;
// The pit lane is narrower than the track: links are 16 wide and node discs have radius 9.5.
const double kPitLink = 16, kPitDisc = 9.5;
const double kKerb = 3.5;  // kerb band outside the road edge
// The inner track mask shrinks by this amount, leaving a band this wide of the white outer fill
// along each edge.
const double kEdgeLine = 1.0;

// Links touching any node from 89 to 95 get pit sizes and the pit layer. The bays (90-95) and the
// pit wall (91-94) use nodes within this range.
bool isPitNode(int n) { return n >= 89 && n <= 95; }

// Indices into boardNodes; pit picks the layer and width the link is drawn with.
struct Link {
    int from, to;
    bool pit;
};

double nodeDist(int a, int b)
{
    double dx = boardNodes[a].x - boardNodes[b].x, dy = boardNodes[a].y - boardNodes[b].y;
    return std::sqrt(dx * dx + dy * dy);
}

// Compares all three successor slots entry by entry, including -1 slots.
bool sameRow(int a, int b)
{
    for (int k = 0; k < 3; ++k)
        if (boardNodes[a].next[k] != boardNodes[b].next[k])
            return false;
    return true;
}

// Every forward link, and a lateral link between the lanes of a row (nodes
// that lead to the same successors and stand side by side), so that the
// road has no gaps between lanes.
std::vector<Link> trackLinks()
{
    std::vector<Link> links;
    for (int n = 0; n < BOARD_NODE_COUNT; ++n) {
        // Stops at the first -1, so only the successors listed before it become links.
        for (int k = 0; k < 3 && boardNodes[n].next[k] != -1; ++k) {
            int m = boardNodes[n].next[k];
            links.push_back({ n, m, isPitNode(n) || isPitNode(m) });
        }
        // Taking only m > n adds each lateral pair once. The 24-unit limit keeps only lanes that
        // stand side by side.
        for (int m = n + 1; m < BOARD_NODE_COUNT; ++m)
            if (sameRow(n, m) && nodeDist(n, m) < 24)
                links.push_back({ n, m, isPitNode(n) || isPitNode(m) });
    }
    return links;
}

double segmentDistance(double px, double py, const Link& l)
{
    double ax = boardNodes[l.from].x, ay = boardNodes[l.from].y;
    double bx = boardNodes[l.to].x, by = boardNodes[l.to].y;
    double dx = bx - ax, dy = by - ay;
    // Projects the point onto the segment. Clamping t makes points past either end measure to that
    // end: from (0,0) to (10,0), the point (15,3) gives t = 1.5, clamped to 1, and a distance of
    // about 5.83.
    double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    double ex = ax + t * dx - px, ey = ay + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

// Distance from a point to the nearest road edge's centre line.
double roadDistance(double x, double y, const std::vector<Link>& links)
{
    // Half the link width is subtracted, so the result is the distance past the road's edge and is
    // negative inside the road. With no links it stays 1e9.
    double best = 1e9;
    for (const Link& l : links)
        best = std::min(best, segmentDistance(x, y, l) - (l.pit ? kPitLink : kTrackLink) / 2);
    return best;
}

// An 8-bit mask of the whole board drawn by fn in virtual units.
cairo_surface_t* makeMask(const std::function<void(cairo_t*)>& fn)
{
    // An alpha-only surface drawn with an opaque source, so every shape fn draws is fully covered.
    // The caller must destroy the returned surface.
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, kPixels, kPixels);
    cairo_t* cr = cairo_create(mask);
    cairo_scale(cr, kScale, kScale);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    fn(cr);
    cairo_destroy(cr);
    return mask;
}

void roadShape(cairo_t* cr, const std::vector<Link>& links, bool pit, double grow)
{
    // Grow widens both the strokes and the discs, and a negative value narrows them. The track
    // with kKerb is 29 wide with discs of radius 15.5.
    double width = (pit ? kPitLink : kTrackLink) + 2 * grow;
    double radius = (pit ? kPitDisc : kTrackDisc) + grow;
    // Round caps make separately stroked links join without notches at the nodes.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, width);
    for (const Link& l : links) {
        if (l.pit != pit)
            continue;
        cairo_move_to(cr, boardNodes[l.from].x, boardNodes[l.from].y);
        cairo_line_to(cr, boardNodes[l.to].x, boardNodes[l.to].y);
        cairo_stroke(cr);
    }
    // Discs follow the node, not the link, so the track end of a pit link gets a track-sized disc.
    for (int n = 0; n < BOARD_NODE_COUNT; ++n) {
        if (isPitNode(n) != pit)
            continue;
        cairo_arc(cr, boardNodes[n].x, boardNodes[n].y, radius, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

struct Rgb {
    double r, g, b;
};

// A full-board opaque image whose colour at each pixel comes from fn(x, y)
// in virtual units.
cairo_surface_t* makeTexture(const std::function<Rgb(double, double)>& fn)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPixels, kPixels);
    // Cairo requires the flush before writing pixels directly and the mark_dirty call afterwards.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int py = 0; py < kPixels; ++py) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + py * stride);
        for (int px = 0; px < kPixels; ++px) {
            // Samples at pixel centres, so pixel 0 reads unit 0.25.
            Rgb c = fn((px + 0.5) / kScale, (py + 0.5) / kScale);
            auto byte = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0)); };
            // Writes full alpha into the unused top byte of RGB24.
            row[px] = 0xFF000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

void paintThrough(cairo_t* cr, cairo_surface_t* texture, cairo_surface_t* mask)
{
    cairo_save(cr);
    // The identity matrix lines the pixel-sized texture and mask up with the canvas; under the
    // unit scale they would come out twice the size. Restoring brings the scale back for later
    // drawing.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, texture, 0, 0);
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_restore(cr);
}

void fillThrough(cairo_t* cr, std::uint32_t argb, cairo_surface_t* mask)
{
    // Works the same as paintThrough but with a flat colour.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    setArgb(cr, argb);
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_restore(cr);
}

Rgb grass(double x, double y)
{
    // mown stripes running across the board, patches and fine grain
    double stripe = std::fmod(x * 0.7 + y * 0.7 + 1000, 40.0) < 20 ? 1.0 : 0.93;
    // The noise functions return 0..1, so patch spans 0.86..1.08 and grain spans 0.94..1.06.
    double patch = 0.86 + 0.22 * fractalNoise(x / 60, y / 60, 11, 3);
    double grain = 0.94 + 0.12 * valueNoise(x * 1.7, y * 1.7, 12);
    double k = stripe * patch * grain;
    return { 78 * k, 146 * k, 62 * k };
}

Rgb asphalt(double x, double y)
{
    double patch = 0.94 + 0.1 * fractalNoise(x / 25, y / 25, 21, 2);
    double grain = 0.9 + 0.2 * valueNoise(x * 3, y * 3, 22);
    double k = patch * grain;
    return { 84 * k, 86 * k, 92 * k };
}

Rgb concrete(double x, double y)
{
    double k = 0.93 + 0.12 * fractalNoise(x / 8, y / 8, 31, 2);
    return { 150 * k, 150 * k, 146 * k };
}

Rgb gravel(double x, double y)
{
    double k = 0.85 + 0.3 * valueNoise(x * 4, y * 4, 41);
    return { 222 * k, 202 * k, 152 * k };
}

Rgb water(double x, double y)
{
    double k = 0.92 + 0.12 * fractalNoise(x / 12, y / 5, 51, 2);
    return { 52 * k, 118 * k, 178 * k };
}

// Red and white blocks along the kerbs.
Rgb kerbColour(double x, double y)
{
    // A 4-unit checkerboard chosen by the parity of the cell indices; floor keeps cells regular
    // below zero.
    bool red = (static_cast<int>(std::floor(x / 4)) + static_cast<int>(std::floor(y / 4))) & 1;
    return red ? Rgb{ 204, 40, 36 } : Rgb{ 240, 240, 236 };
}

// The lake in the infield: a wobbly disc.
void lakePath(cairo_t* cr, double grow)
{
    const double cx = 232, cy = 292, r = 40;
    // 73 points, because i = 72 returns to angle 2π and lands on the start.
    for (int i = 0; i <= 72; ++i) {
        double a = i * 2 * M_PI / 72;
        // The wobble stays within 0.81..1.19.
        double wobble = 1 + 0.12 * std::sin(3 * a + 0.6) + 0.07 * std::sin(5 * a + 2.1);
        double rr = r * wobble + grow;
        // Grow is added before the 1.25 stretch across and the 0.95 squash down, so the shore band
        // is wider at the sides.
        double px = cx + rr * 1.25 * std::cos(a), py = cy + rr * 0.95 * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, px, py);
        else
            cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
}

// Gravel beds on the outside of the sharpest corners: centre and radii.
const double kGravelBeds[][4] = {
    { 404, 486, 30, 20 },  // bottom right, after the long arc
    { 96, 486, 26, 20 },   // bottom left
};

bool onGravel(double x, double y, double margin)
{
    for (const auto& b : kGravelBeds) {
        // An ellipse test with both radii grown by margin.
        double dx = (x - b[0]) / (b[2] + margin), dy = (y - b[1]) / (b[3] + margin);
        if (dx * dx + dy * dy < 1)
            return true;
    }
    return false;
}

void gravelPath(cairo_t* cr)
{
    for (const auto& b : kGravelBeds) {
        cairo_save(cr);
        cairo_translate(cr, b[0], b[1]);
        // Scaling turns the unit circle into the bed's ellipse. The path keeps its shape after the
        // restore, and the fill then uses the unscaled state.
        cairo_scale(cr, b[2], b[3]);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
    }
}

// Top-left corner and size, in units.
struct Box {
    double x, y, w, h;
};
const Box kGrandstand = { 300, 118, 36, 118 };
const Box kGarages = { 454, 80, 46, 152 };

void drawShadow(cairo_t* cr, const Box& b, double offset)
{
    // Drawn before the box, so only the band offset down and right stays visible.
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_rectangle(cr, b.x + offset, b.y + offset, b.w, b.h);
    cairo_fill(cr);
}

void drawGrandstand(cairo_t* cr)
{
    const Box& b = kGrandstand;
    drawShadow(cr, b, 4);
    cairo_set_source_rgb(cr, 0.62, 0.62, 0.64);
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    cairo_fill(cr);
    // tiers facing the straight, with a crowd of coloured dots
    Scatter s = { 99 };
    const double crowd[][3] = { { 0.9, 0.2, 0.2 }, { 0.95, 0.8, 0.2 }, { 0.2, 0.4, 0.9 },
                                { 0.95, 0.95, 0.95 }, { 0.2, 0.7, 0.3 }, { 0.9, 0.5, 0.1 } };
    for (int tier = 0; tier < 5; ++tier) {
        double x = b.x + 6 + tier * 6;
        cairo_set_source_rgb(cr, 0.48 + tier * 0.04, 0.48 + tier * 0.04, 0.52 + tier * 0.04);
        cairo_rectangle(cr, x, b.y + 3, 5, b.h - 6);
        cairo_fill(cr);
        for (double y = b.y + 5; y < b.y + b.h - 4; y += 2.6) {
            // About one spot in five is left empty.
            if (scatterNext(s) < 0.2)
                continue;
            // scatterNext is below 1, so the index is 0..5.
            const double* c = crowd[static_cast<int>(scatterNext(s) * 6)];
            cairo_set_source_rgb(cr, c[0], c[1], c[2]);
            cairo_arc(cr, x + 2.5 + (scatterNext(s) - 0.5), y, 1.0, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }
    // the roof over the back row
    cairo_set_source_rgb(cr, 0.85, 0.86, 0.9);
    // The 5-wide roof strip sits just left of the first tier at b.x+6.
    cairo_rectangle(cr, b.x, b.y, 5, b.h);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.22);
    cairo_set_line_width(cr, 0.8);
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    cairo_stroke(cr);
}

void drawGarages(cairo_t* cr)
{
    const Box& b = kGarages;
    drawShadow(cr, b, 4);
    // The gradient runs across the width, lighter on the left.
    cairo_pattern_t* roof = cairo_pattern_create_linear(b.x, 0, b.x + b.w, 0);
    cairo_pattern_add_color_stop_rgb(roof, 0, 0.78, 0.8, 0.84);
    cairo_pattern_add_color_stop_rgb(roof, 1, 0.58, 0.6, 0.66);
    cairo_set_source(cr, roof);
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    cairo_fill(cr);
    cairo_pattern_destroy(roof);
    // one garage per refuelling bay, in the team colours
    const double doors[][3] = { { 0.85, 0.25, 0.2 }, { 0.2, 0.45, 0.85 }, { 0.95, 0.75, 0.15 },
                                { 0.25, 0.65, 0.35 }, { 0.6, 0.3, 0.75 }, { 0.9, 0.5, 0.15 } };
    for (int i = 0; i < 6; ++i) {
        // With height 152, each of the six slots is (152-8)/6 = 24 units, and each door is 20
        // units tall.
        double y = b.y + 4 + i * (b.h - 8) / 6;
        cairo_set_source_rgb(cr, doors[i][0], doors[i][1], doors[i][2]);
        cairo_rectangle(cr, b.x, y + 2, 5, (b.h - 8) / 6 - 4);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.22);
    cairo_set_line_width(cr, 0.8);
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    cairo_stroke(cr);
    // Dividers sit at the five inner slot boundaries, right of the door strip.
    for (int i = 1; i < 6; ++i) {
        double y = b.y + 4 + i * (b.h - 8) / 6;
        cairo_move_to(cr, b.x + 5, y);
        cairo_line_to(cr, b.x + b.w, y);
        cairo_stroke(cr);
    }
}

void drawTree(cairo_t* cr, double x, double y, double r, double shade)
{
    cairo_set_source_rgba(cr, 0, 0, 0, 0.28);
    // The shadow is offset by 0.45 of the radius down and right.
    cairo_arc(cr, x + r * 0.45, y + r * 0.45, r, 0, 2 * M_PI);
    cairo_fill(cr);
    // The gradient's bright focus sits toward the upper left.
    cairo_pattern_t* crown = cairo_pattern_create_radial(x - r * 0.35, y - r * 0.35, r * 0.1, x, y, r);
    cairo_pattern_add_color_stop_rgb(crown, 0, 0.36 * shade, 0.62 * shade, 0.26 * shade);
    cairo_pattern_add_color_stop_rgb(crown, 1, 0.1 * shade, 0.3 * shade, 0.1 * shade);
    cairo_set_source(cr, crown);
    // a crown of a few lobes
    for (int i = 0; i < 5; ++i) {
        // Adding the radius as an angle turns the lobes differently for trees of different sizes.
        double a = i * 2 * M_PI / 5 + r;
        cairo_arc(cr, x + std::cos(a) * r * 0.35, y + std::sin(a) * r * 0.35, r * 0.68, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    cairo_arc(cr, x, y, r * 0.6, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(crown);
}

bool insideBox(double x, double y, const Box& b, double margin)
{
    // Strict comparisons, with the box grown by margin on every side.
    return x > b.x - margin && x < b.x + b.w + margin && y > b.y - margin && y < b.y + b.h + margin;
}

void drawTrees(cairo_t* cr, const std::vector<Link>& links)
{
    // A fixed seed; at most 6000 candidates yield at most 190 trees.
    Scatter s = { 2024 };
    struct Tree {
        double x, y, r, shade;
    };
    std::vector<Tree> trees;
    for (int tries = 0; tries < 6000 && trees.size() < 190; ++tries) {
        // Candidates span -9..521, so trees can hang over the board edge.
        double x = scatterNext(s) * 530 - 9, y = scatterNext(s) * 530 - 9;
        double r = 5 + scatterNext(s) * 5;
        double shade = 0.8 + scatterNext(s) * 0.35;
        // A tree of radius 7 must stand at least 14.5 units past the road edge.
        if (roadDistance(x, y, links) < kKerb + r + 4)
            continue;
        if (insideBox(x, y, kGrandstand, r + 4) || insideBox(x, y, kGarages, r + 4) || onGravel(x, y, r))
            continue;
        // The same ellipse as the lake. Its farthest extent with the shore is 40*1.19+3 = 50.6,
        // inside the 52 limit.
        double lx = (x - 232) / 1.25, ly = (y - 292) / 0.95;
        if (std::sqrt(lx * lx + ly * ly) < 52 + r)
            continue;
        bool crowded = false;
        for (const Tree& t : trees)
            if (std::hypot(t.x - x, t.y - y) < (t.r + r) * 0.8)
                crowded = true;
        if (!crowded)
            trees.push_back({ x, y, r, shade });
    }
    // far trees first so that lower ones overlap them
    std::stable_sort(trees.begin(), trees.end(), [](const Tree& a, const Tree& b) { return a.y < b.y; });
    for (const Tree& t : trees)
        drawTree(cr, t.x, t.y, t.r, t.shade);
}

// Paints at node n, turned by its heading (a car points up at heading 0).
void atNode(cairo_t* cr, int n, const std::function<void()>& fn)
{
    cairo_save(cr);
    cairo_translate(cr, boardNodes[n].x, boardNodes[n].y);
    // The heading is in degrees; cairo rotates clockwise when y points down.
    cairo_rotate(cr, boardNodes[n].heading * M_PI / 180);
    fn();
    cairo_restore(cr);
}

void drawStartGrid(cairo_t* cr)
{
    // Nodes 0..2 get grid boxes of 10.4 by 19 units centred on the node.
    for (int n = 0; n <= 2; ++n) {
        atNode(cr, n, [&] {
            cairo_set_source_rgb(cr, 0.96, 0.96, 0.96);
            cairo_set_line_width(cr, 1.0);
            cairo_rectangle(cr, -5.2, -9.5, 10.4, 19);
            cairo_stroke(cr);
        });
    }
}

void drawRefuellingBays(cairo_t* cr)
{
    for (int n = 90; n <= 95; ++n) {
        atNode(cr, n, [&] {
            cairo_set_source_rgb(cr, 0.98, 0.82, 0.1);
            cairo_set_line_width(cr, 1.0);
            cairo_rectangle(cr, -7.5, -8.5, 15, 17);
            cairo_stroke(cr);
        });
        // the fuel pump beside the bay, on the garage side
        double a = boardNodes[n].heading * M_PI / 180;
        // 14 units along the node's negative x direction, to the left of a car pointing up at
        // heading 0.
        double px = boardNodes[n].x - std::cos(a) * 14, py = boardNodes[n].y - std::sin(a) * 14;
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
        // The shadow sits one unit down and right of the pump body.
        cairo_rectangle(cr, px - 1.5, py - 2, 4, 5);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.85, 0.15, 0.12);
        cairo_rectangle(cr, px - 2.5, py - 3, 4, 5);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, px - 1.5, py - 2, 2, 1.4);
        cairo_fill(cr);
    }
}

// The pit wall between the main straight and the pit lane.
void drawPitWall(cairo_t* cr)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        for (int n = 91; n <= 94; ++n) {
            // Each point is placed kPitDisc+4.5 = 14 units left of its node. The first pass draws
            // a shadow shifted one unit right and down.
            double x = boardNodes[n].x - kPitDisc - 4.5 + (pass == 0 ? 1 : 0);
            double y = boardNodes[n].y + (pass == 0 ? 1 : 0);
            if (n == 91)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        if (pass == 0) {
            cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
            cairo_set_line_width(cr, 3);
        } else {
            cairo_set_source_rgb(cr, 0.86, 0.86, 0.84);
            cairo_set_line_width(cr, 2.4);
        }
        // Stroking clears the path, so the second pass starts afresh.
        cairo_stroke(cr);
    }
}

// The chequered start and finish line across the line row: nodes 3, 4, 5
// on the track and 93 in the pit lane.
void drawFinishLine(cairo_t* cr, cairo_surface_t* roadMask)
{
    // 40 squares of 3.5 units span x from 330 to 470, in two rows at y-3.5 and y.
    const double y = boardNodes[4].y, square = 3.5;
    cairo_push_group(cr);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 40; ++col) {
            bool dark = (row + col) & 1;
            cairo_set_source_rgb(cr, dark ? 0.08 : 0.97, dark ? 0.08 : 0.97, dark ? 0.08 : 0.97);
            cairo_rectangle(cr, 330 + col * square, y - square + row * square, square, square);
            cairo_fill(cr);
        }
    // Cairo fixes a source to the user space in effect when it is set. The identity matrix
    // therefore moves only the pixel-sized mask, and the chequers show only over road and pit
    // lane.
    cairo_pop_group_to_source(cr);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_mask_surface(cr, roadMask, 0, 0);
    cairo_restore(cr);
}

// A white spot on every node, where a car can stand.
void drawNodeSpots(cairo_t* cr)
{
    for (int n = 0; n < BOARD_NODE_COUNT; ++n) {
        double x = boardNodes[n].x, y = boardNodes[n].y;
        cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
        // A shadow, then a dark rim one unit wide around a white centre of radius 3.1.
        cairo_arc(cr, x + 0.6, y + 0.6, 4.2, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.15, 0.15, 0.17);
        cairo_arc(cr, x, y, 4.1, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_arc(cr, x, y, 3.1, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

}  // namespace

bool drawBoardPicture(const std::string& dir)
{
    std::vector<Link> links = trackLinks();
    Canvas c = makeCanvas(kPixels, kPixels, kUnits);
    cairo_t* cr = c.cr;

    cairo_surface_t* grassTexture = makeTexture(grass);
    // Grass covers the whole picture first; every later layer draws over it.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, grassTexture, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);

    // the lake with its sandy shore
    cairo_surface_t* shore = makeMask([](cairo_t* m) { lakePath(m, 3); cairo_fill(m); });
    cairo_surface_t* lake = makeMask([](cairo_t* m) { lakePath(m, 0); cairo_fill(m); });
    cairo_surface_t* gravelTexture = makeTexture(gravel);
    cairo_surface_t* waterTexture = makeTexture(water);
    paintThrough(cr, gravelTexture, shore);
    paintThrough(cr, waterTexture, lake);

    cairo_surface_t* beds = makeMask(gravelPath);
    paintThrough(cr, gravelTexture, beds);

    // road layers: kerbs under everything, then the pit lane, then the track
    cairo_surface_t* kerbTexture = makeTexture(kerbColour);
    cairo_surface_t* asphaltTexture = makeTexture(asphalt);
    cairo_surface_t* concreteTexture = makeTexture(concrete);
    // Kerb is the track grown by kKerb, outer is exact and inner is shrunk by kEdgeLine. The pit
    // masks grow by 0.8 and shrink by 0.2, making a one-unit white edge.
    cairo_surface_t* trackKerb = makeMask([&](cairo_t* m) { roadShape(m, links, false, kKerb); });
    cairo_surface_t* trackOuter = makeMask([&](cairo_t* m) { roadShape(m, links, false, 0); });
    cairo_surface_t* trackInner = makeMask([&](cairo_t* m) { roadShape(m, links, false, -kEdgeLine); });
    cairo_surface_t* pitOuter = makeMask([&](cairo_t* m) { roadShape(m, links, true, 0.8); });
    cairo_surface_t* pitInner = makeMask([&](cairo_t* m) { roadShape(m, links, true, -0.2); });
    cairo_surface_t* allRoad = makeMask([&](cairo_t* m) {
        roadShape(m, links, false, 0);
        roadShape(m, links, true, 0);
    });

    // The order matters. Kerbs show only where the pit lane and track leave them uncovered, and
    // the track, drawn last, covers the pit lane where they meet.
    paintThrough(cr, kerbTexture, trackKerb);
    fillThrough(cr, 0xFFF0F0F0, pitOuter);
    paintThrough(cr, concreteTexture, pitInner);
    fillThrough(cr, 0xFFF0F0F0, trackOuter);
    paintThrough(cr, asphaltTexture, trackInner);

    // Markings and buildings go before trees, and node spots go last so that no node is hidden.
    drawFinishLine(cr, allRoad);
    drawStartGrid(cr);
    drawRefuellingBays(cr);
    drawPitWall(cr);
    drawGrandstand(cr);
    drawGarages(cr);
    drawTrees(cr, links);
    drawNodeSpots(cr);

    bool ok = savePng(c, dir + "/board.png");
    // All fifteen surfaces are destroyed whether or not saving succeeded; gravelTexture is shared
    // but listed once.
    for (cairo_surface_t* s : { grassTexture, shore, lake, gravelTexture, waterTexture, beds, kerbTexture,
                                asphaltTexture, concreteTexture, trackKerb, trackOuter, trackInner, pitOuter,
                                pitInner, allRoad })
        cairo_surface_destroy(s);
    freeCanvas(c);
    return ok;
}
