#include "render/mipmap_levels.h"

#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// How the levels are cut from the summed-area table S, where S(x, y) sums
// a channel over every pixel (x', y') with x' <= x and y' <= y:
//
//   cell sum = S(x1, y1) - S(x1, y0) - S(x0, y1) + S(x0, y0)
//
// covers x0 < x <= x1 and y0 < y <= y1: four reads per channel whatever
// the size of the cell. The table is produced one row at a time (running
// sums down every column, then a running sum along the row), and a row is
// kept only while a cell still needs it: each level remembers the table
// at its cells' top row until the pass reaches their bottom row. So one
// pass over the image makes every level, in little memory.
//
// A 2 x 2 cell (every level 1 of an image with even sides) averages the
// single pixel (x1, y1); that pixel is copied instead of read back from
// the table.
//
// Sums are unsigned 32-bit while the whole image's sum fits (up to
// 16,843,009 pixels of 255), 64-bit beyond: exact either way.

int nextMipmapSize(int& lw, int& lh)
{
    if (lw <= 1 && lh <= 1)
        return 0;
    lw = lw / 2 > 0 ? lw / 2 : 1;
    lh = lh / 2 > 0 ? lh / 2 : 1;
    return 1;
}

namespace {

const std::uint64_t largest32BitImage = 0xFFFFFFFFull / 255; // 16,843,009 pixels

bool uses64BitSums(int width, int height)
{
    return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > largest32BitImage;
}

// The parts of the working block, in elements.
struct BlockLayout {
    std::size_t sums;   // column sums, one table row, the kept top rows
    std::size_t texels; // every reduced level, one after the other
};

BlockLayout layoutFor(int width, int height)
{
    BlockLayout layout = {8 * static_cast<std::size_t>(width), 0};
    int lw = width, lh = height;
    while (nextMipmapSize(lw, lh)) {
        layout.sums += 8 * static_cast<std::size_t>(lw);
        layout.texels += static_cast<std::size_t>(lw) * static_cast<std::size_t>(lh);
    }
    return layout;
}

// One reduced level. Cell (j, i) sums the pixels with left < x <= right
// and top < y <= bottom; a left or top of -1 lies before the image.
struct Level {
    int width, height, sx, sy;
    bool wholeCells;   // image one pixel thick: all of each cell
    bool singlePixel;  // 2 x 2 cells: just pixel (right, bottom)
    std::uint64_t count;
    double reciprocal; // see mean()
    std::uint32_t* texels;
    std::size_t keptTop; // offset of its kept top row in the sums

    int left(int j) const { return wholeCells ? j * sx - 1 : j * sx; }
    int right(int j) const { return j * sx + sx - 1; }
    // The cell row whose top / bottom is table row y, or -1.
    int rowWithTop(int y) const
    {
        int i = wholeCells ? (y + 1) / sy : y / sy;
        int top = wholeCells ? i * sy - 1 : i * sy;
        return top == y && i < height ? i : -1;
    }
    int rowWithBottom(int y) const
    {
        int i = y / sy;
        return i * sy + sy - 1 == y && i < height ? i : -1;
    }
};

// floor(sum / count) for sum <= 256 * count: the reciprocal is taken a
// hair (2^-45) large, which lifts exact quotients clear of rounding and
// stays far below the 1 / count gap to the next integer.
const double reciprocalLift = 1.0 + 1.0 / 35184372088832.0;

std::uint32_t mean(std::uint64_t sum, const Level& level)
{
    // Sums stay far below 2^63: signed conversions are the fast ones.
    double quotient = static_cast<double>(static_cast<std::int64_t>(sum)) * level.reciprocal;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(quotient));
}

std::uint32_t packTexel(const std::uint32_t m[4])
{
    return m[3] == 0 ? 0 : (m[0] & 0xFF) | (m[1] & 0xFF) << 8 | (m[2] & 0xFF) << 16 | (m[3] & 0xFF) << 24;
}

// Clears the row's transparent pixels and adds each pixel's bytes to the
// running sums of its column; with a tableRow, also fills it with the
// running sums of the column sums along the row: S(x, y).
template <typename Sum>
void addRowScalar(std::uint32_t* row, int begin, int width, Sum* columnSums, Sum* tableRow, Sum run[4])
{
    for (int x = begin; x < width; ++x) {
        std::uint32_t p = row[x];
        if ((p >> 24) == 0)
            row[x] = p = 0;
        Sum* s = columnSums + 4 * x;
        s[0] = static_cast<Sum>(s[0] + (p & 0xFF));
        s[1] = static_cast<Sum>(s[1] + ((p >> 8) & 0xFF));
        s[2] = static_cast<Sum>(s[2] + ((p >> 16) & 0xFF));
        s[3] = static_cast<Sum>(s[3] + (p >> 24));
        if (tableRow != nullptr)
            for (int c = 0; c < 4; ++c)
                tableRow[4 * x + c] = run[c] = static_cast<Sum>(run[c] + s[c]);
    }
}

template <typename Sum>
void addRow(std::uint32_t* row, int width, Sum* columnSums, Sum* tableRow)
{
    Sum run[4] = {0, 0, 0, 0};
    addRowScalar(row, 0, width, columnSums, tableRow, run);
}

// One row of texels of a level, from the table at the cells' bottom row
// and the sums kept from their top row.
template <typename Sum>
void reduceCellRowScalar(const Level& level, const Sum* tableRow, const Sum* top, bool aboveImage, std::uint32_t* out)
{
    const Sum zeros[4] = {0, 0, 0, 0};
    for (int j = 0; j < level.width; ++j) {
        int left = level.left(j);
        const Sum* bottomRight = tableRow + 4 * level.right(j);
        const Sum* bottomLeft = left >= 0 ? tableRow + 4 * left : zeros;
        const Sum* topLeft = aboveImage ? zeros : top + 8 * j;
        const Sum* topRight = aboveImage ? zeros : top + 8 * j + 4;
        std::uint32_t m[4];
        for (int c = 0; c < 4; ++c)
            m[c] = mean(static_cast<Sum>(bottomRight[c] - topRight[c] - bottomLeft[c] + topLeft[c]), level);
        out[j] = packTexel(m);
    }
}

template <typename Sum>
void reduceCellRow(const Level& level, const Sum* tableRow, const Sum* top, bool aboveImage, std::uint32_t* out)
{
    reduceCellRowScalar(level, tableRow, top, aboveImage, out);
}

// Level texels (j, row) = pixels (2j + 1, y) of an image row.
void copyOddPixels(const std::uint32_t* row, int count, std::uint32_t* out)
{
    int j = 0;
#if defined(__SSE2__)
    for (; j + 4 <= count; j += 4) {
        __m128 a = _mm_loadu_ps(reinterpret_cast<const float*>(row + 2 * j));
        __m128 b = _mm_loadu_ps(reinterpret_cast<const float*>(row + 2 * j + 4));
        _mm_storeu_ps(reinterpret_cast<float*>(out + j), _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    }
#endif
    for (; j < count; ++j)
        out[j] = row[2 * j + 1];
}

#if defined(__SSE2__)
// The same with the four channels of 32-bit sums in one register, four
// pixels at a time.
template <bool withTable>
int addRowSse2(std::uint32_t* row, int width, std::uint32_t* columnSums, std::uint32_t* tableRow, __m128i& run)
{
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        __m128i* pixels = reinterpret_cast<__m128i*>(row + x);
        __m128i p = _mm_loadu_si128(pixels);
        __m128i transparent = _mm_cmpeq_epi32(_mm_srli_epi32(p, 24), zero);
        if (_mm_movemask_epi8(transparent) != 0) {
            p = _mm_andnot_si128(transparent, p);
            _mm_storeu_si128(pixels, p);
        }
        __m128i lo = _mm_unpacklo_epi8(p, zero), hi = _mm_unpackhi_epi8(p, zero);
        __m128i* s = reinterpret_cast<__m128i*>(columnSums + 4 * x);
        __m128i s0 = _mm_add_epi32(_mm_loadu_si128(s + 0), _mm_unpacklo_epi16(lo, zero));
        __m128i s1 = _mm_add_epi32(_mm_loadu_si128(s + 1), _mm_unpackhi_epi16(lo, zero));
        __m128i s2 = _mm_add_epi32(_mm_loadu_si128(s + 2), _mm_unpacklo_epi16(hi, zero));
        __m128i s3 = _mm_add_epi32(_mm_loadu_si128(s + 3), _mm_unpackhi_epi16(hi, zero));
        _mm_storeu_si128(s + 0, s0);
        _mm_storeu_si128(s + 1, s1);
        _mm_storeu_si128(s + 2, s2);
        _mm_storeu_si128(s + 3, s3);
        if (withTable) {
            __m128i* t = reinterpret_cast<__m128i*>(tableRow + 4 * x);
            __m128i r0 = _mm_add_epi32(run, s0);
            __m128i r1 = _mm_add_epi32(r0, s1);
            __m128i r2 = _mm_add_epi32(r1, s2);
            run = _mm_add_epi32(r2, s3);
            _mm_storeu_si128(t + 0, r0);
            _mm_storeu_si128(t + 1, r1);
            _mm_storeu_si128(t + 2, r2);
            _mm_storeu_si128(t + 3, run);
        }
    }
    return x;
}

template <>
void addRow<std::uint32_t>(std::uint32_t* row, int width, std::uint32_t* columnSums, std::uint32_t* tableRow)
{
    __m128i run = _mm_setzero_si128();
    int x = tableRow != nullptr ? addRowSse2<true>(row, width, columnSums, tableRow, run)
                                : addRowSse2<false>(row, width, columnSums, tableRow, run);
    alignas(16) std::uint32_t rest[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(rest), run);
    addRowScalar(row, x, width, columnSums, tableRow, rest);
}

// Means of small cells in single precision: with a reciprocal 2^-21 large
// the truncated product is exact for cells of up to 4096 pixels.
const std::uint64_t largestFloatCell = 4096;
const float floatReciprocalLift = 1.0f + 1.0f / 2097152.0f;

template <>
void reduceCellRow<std::uint32_t>(const Level& level, const std::uint32_t* tableRow, const std::uint32_t* top,
                                  bool aboveImage, std::uint32_t* out)
{
    if (level.count > largestFloatCell) {
        reduceCellRowScalar(level, tableRow, top, aboveImage, out);
        return;
    }
    auto load = [](const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const __m128i zero = _mm_setzero_si128();
    const __m128 reciprocal = _mm_set1_ps(static_cast<float>(1.0 / static_cast<double>(level.count)) * floatReciprocalLift);
    for (int j = 0; j < level.width; ++j) {
        int left = level.left(j);
        __m128i sum = load(tableRow + 4 * level.right(j));
        if (left >= 0)
            sum = _mm_sub_epi32(sum, load(tableRow + 4 * left));
        if (!aboveImage) {
            sum = _mm_sub_epi32(sum, load(top + 8 * j + 4));
            sum = _mm_add_epi32(sum, load(top + 8 * j));
        }
        __m128i m = _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(sum), reciprocal));
        __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(m, zero), zero);
        std::uint32_t texel = static_cast<std::uint32_t>(_mm_cvtsi128_si32(bytes));
        out[j] = (texel >> 24) == 0 ? 0 : texel;
    }
}
#endif

template <typename Sum>
void reduceWithSums(std::uint32_t* pixels, int width, int height, void* buffer, MipmapLevelSink sink, void* user)
{
    BlockLayout layout = layoutFor(width, height);
    Sum* sums = static_cast<Sum*>(buffer);
    Sum* columnSums = sums;           // 4 per column: running sums down the column
    Sum* tableRow = sums + 4 * width; // 4 per column: S(x, y) of the current row
    std::uint32_t* texels = reinterpret_cast<std::uint32_t*>(sums + layout.sums);

    Level levels[64];
    int levelCount = 0;
    std::size_t kept = 8 * static_cast<std::size_t>(width);
    int lw = width, lh = height;
    while (nextMipmapSize(lw, lh)) {
        Level& level = levels[levelCount++];
        level.width = lw;
        level.height = lh;
        level.sx = width / lw;
        level.sy = height / lh;
        level.wholeCells = level.sx == 1 || level.sy == 1;
        level.singlePixel = level.sx == 2 && level.sy == 2;
        level.count = level.wholeCells ? static_cast<std::uint64_t>(level.sx) * level.sy
                                       : static_cast<std::uint64_t>(level.sx - 1) * (level.sy - 1);
        level.reciprocal = (1.0 / static_cast<double>(level.count)) * reciprocalLift;
        level.texels = texels;
        level.keptTop = kept;
        texels += static_cast<std::size_t>(lw) * static_cast<std::size_t>(lh);
        kept += 8 * static_cast<std::size_t>(lw);
    }
    for (std::size_t k = 0; k < 4 * static_cast<std::size_t>(width); ++k)
        columnSums[k] = 0;

    for (int y = 0; y < height; ++y) {
        // The table row is made only where some cell starts or ends.
        bool tableNeeded = false;
        for (int n = 0; n < levelCount && !tableNeeded; ++n)
            tableNeeded = !levels[n].singlePixel && (levels[n].rowWithBottom(y) >= 0 || levels[n].rowWithTop(y) >= 0);
        std::uint32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        addRow(row, width, columnSums, tableNeeded ? tableRow : nullptr);

        for (int n = 0; n < levelCount; ++n) {
            const Level& level = levels[n];
            int bottomOf = level.rowWithBottom(y);
            // Only a row that ends cells has texels to write (-1 would point before the level).
            std::uint32_t* out = bottomOf >= 0 ? level.texels + static_cast<std::size_t>(bottomOf) * level.width : nullptr;
            if (level.singlePixel) {
                if (bottomOf >= 0)
                    copyOddPixels(row, level.width, out);
                continue;
            }
            Sum* top = sums + level.keptTop; // per cell: S(left, top), S(right, top)
            if (bottomOf >= 0)
                reduceCellRow(level, tableRow, top, level.wholeCells && bottomOf == 0, out);
            if (level.rowWithTop(y) >= 0) {
                const Sum zeros[4] = {0, 0, 0, 0};
                for (int j = 0; j < level.width; ++j) {
                    int left = level.left(j);
                    std::memcpy(top + 8 * j, left >= 0 ? tableRow + 4 * left : zeros, 4 * sizeof(Sum));
                    std::memcpy(top + 8 * j + 4, tableRow + 4 * level.right(j), 4 * sizeof(Sum));
                }
            }
        }
    }

    sink(0, width, height, pixels, user);
    for (int n = 0; n < levelCount; ++n)
        sink(n + 1, levels[n].width, levels[n].height, levels[n].texels, user);
}

} // namespace

std::size_t mipmapBufferBytes(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    // The block takes at most 8 sums per column plus about twice that per
    // level column, and fewer texels than pixels.
    std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (pixels > std::numeric_limits<std::size_t>::max() / 64)
        return 0;
    BlockLayout layout = layoutFor(width, height);
    std::size_t sumBytes = uses64BitSums(width, height) ? sizeof(std::uint64_t) : sizeof(std::uint32_t);
    return layout.sums * sumBytes + layout.texels * sizeof(std::uint32_t);
}

void reduceMipmapLevels(std::uint32_t* pixels, int width, int height, void* buffer,
                        MipmapLevelSink sink, void* user)
{
    if (uses64BitSums(width, height))
        reduceWithSums<std::uint64_t>(pixels, width, height, buffer, sink, user);
    else
        reduceWithSums<std::uint32_t>(pixels, width, height, buffer, sink, user);
}
