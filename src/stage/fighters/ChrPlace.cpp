#include "stage/fighters/ChrPlace.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "stage/fighters/Chr.h"

namespace Chraracter {

namespace {

static_assert(sizeof(ChrPlace) == 4 * sizeof(float), "the walk reads a place as four floats: x, y, z, radius");

// The table of places: blocks that never move, and the free entries.
class PlaceTable {
public:
    static constexpr uint32_t BLOCK = 256;  // a multiple of the walk's four

    uint32_t Take() {
        if (_Free.empty()) {
            const auto first = static_cast<uint32_t>(_Blocks.size()) * BLOCK;
            _Blocks.push_back(std::make_unique<ChrPlace[]>(BLOCK));
            _Free.reserve(first + BLOCK);
            for (uint32_t i = BLOCK; i-- > 0;) _Free.push_back(first + i);  // the lowest goes first
        }
        const uint32_t i = _Free.back();
        _Free.pop_back();
        _End = std::max(_End, i + 1);
        ++_Generation;
        return i;
    }
    void Give(uint32_t i) {
        At(i) = {};
        _Free.push_back(i);
        ++_Generation;
    }
    ChrPlace& At(uint32_t i) { return _Blocks[i / BLOCK][i % BLOCK]; }
    ChrPlace* Block(uint32_t b) const { return _Blocks[b].get(); }
    // Past the last entry ever taken, rounded up to the walk's four.
    uint32_t End() const { return (_End + 3) / 4 * 4; }
    // Moves whenever an entry is taken or given back.
    uint64_t Generation() const { return _Generation; }

private:
    std::vector<std::unique_ptr<ChrPlace[]>> _Blocks;
    std::vector<uint32_t> _Free;
    uint32_t _End = 0;
    uint64_t _Generation = 0;
};

// Never torn down: fighters held by other statics may end after any static here would.
PlaceTable& Table() {
    static auto* table = new PlaceTable;
    return *table;
}

// Where each table entry's fighter stands in the fighters' list, for the list as it was when
// built: checked against the list's stamp and the table's generation on every walk.
struct ListedPlaces {
    uint64_t Stamp = ~0ull;
    uint64_t Generation = ~0ull;
    bool Unique = true;              // no fighter twice in the list
    std::vector<int32_t> ListIndex;  // per entry, -1: free, or a fighter not in the list
    std::vector<uint32_t> Found;     // the walk's entries near along x, and room for four more
};
ListedPlaces g_listed;

#if defined(__SSE2__)
// For each mask of four tests, the lanes that passed, first to last, and how many: the walk writes
// all four and keeps as many, without a branch per entry.
struct Lanes {
    alignas(16) uint32_t Of[16][4];
    uint32_t Count[16];
};
constexpr Lanes MakeLanes() {
    Lanes lanes{};
    for (uint32_t mask = 0; mask < 16; ++mask) {
        uint32_t n = 0;
        for (uint32_t k = 0; k < 4; ++k)
            if (mask >> k & 1) lanes.Of[mask][n++] = k;
        lanes.Count[mask] = n;
    }
    return lanes;
}
constexpr Lanes LANES = MakeLanes();
#endif

void Relist(const Core::ChrList& chrs) {
    auto& listed = g_listed;
    const auto& table = Table();
    listed.Stamp = chrs.Stamp();
    listed.Generation = table.Generation();
    listed.ListIndex.assign(table.End(), -1);
    listed.Found.resize(table.End() + 4);
    listed.Unique = true;
    for (size_t i = 0; i < chrs.size(); ++i) {
        if (!chrs[i]) continue;
        int32_t& at = listed.ListIndex[chrs[i]->_PlaceSlot.Index()];
        if (at >= 0) listed.Unique = false;
        at = static_cast<int32_t>(i);
    }
}

}  // namespace

ChrPlaceSlot::ChrPlaceSlot() : _Index(Table().Take()) { _Place = &Table().At(_Index); }

ChrPlaceSlot::~ChrPlaceSlot() { Table().Give(_Index); }

void NearAlongX(const Core::ChrList& chrs, const Chr& self, float ax, float ar, std::vector<ChrNear>& out) {
    out.clear();
    if (chrs.empty()) return;
    if (out.capacity() < chrs.size()) out.reserve(chrs.size());
    auto& table = Table();
    auto& listed = g_listed;
    if (listed.Stamp != chrs.Stamp() || listed.Generation != table.Generation()) Relist(chrs);
    if (!listed.Unique) {
        // a fighter listed twice: the list itself
        for (size_t i = 0; i < chrs.size(); ++i) {
            Chr* b = chrs[i].get();
            if (!b || b == &self) continue;
            ChrPlace& p = b->_PlaceSlot.Get();
            if (!(std::fabs(ax - p.localPosition.x) >= ar + p.ColRadius)) out.push_back({static_cast<uint32_t>(i), &p});
        }
        return;
    }

    const int32_t* list_index = listed.ListIndex.data();
    const uint32_t own = self._PlaceSlot.Index();
    const uint32_t end = table.End();
    uint32_t* found = listed.Found.data();
    size_t count = 0;
#if defined(__SSE2__)
    const __m128 vax = _mm_set1_ps(ax), var = _mm_set1_ps(ar);
    const __m128 abs = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
#endif
    for (uint32_t first = 0; first < end; first += PlaceTable::BLOCK) {
        const uint32_t n = std::min(PlaceTable::BLOCK, end - first);
        const ChrPlace* block = table.Block(first / PlaceTable::BLOCK);
#if defined(__SSE2__)
        const auto* p = reinterpret_cast<const float*>(block);
        __m128i at = _mm_set1_epi32(static_cast<int>(first));
        for (uint32_t j = 0; j < n; j += 4, p += 16) {
            const __m128 e0 = _mm_loadu_ps(p), e1 = _mm_loadu_ps(p + 4), e2 = _mm_loadu_ps(p + 8),
                         e3 = _mm_loadu_ps(p + 12);
            // (x0, r0, x1, r1) and (x2, r2, x3, r3), then the four x and the four radii
            const __m128 xr01 = _mm_shuffle_ps(e0, e1, _MM_SHUFFLE(3, 0, 3, 0));
            const __m128 xr23 = _mm_shuffle_ps(e2, e3, _MM_SHUFFLE(3, 0, 3, 0));
            const __m128 x = _mm_shuffle_ps(xr01, xr23, _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 r = _mm_shuffle_ps(xr01, xr23, _MM_SHUFFLE(3, 1, 3, 1));
            const __m128 d = _mm_and_ps(_mm_sub_ps(vax, x), abs);
            const auto mask = static_cast<unsigned>(_mm_movemask_ps(_mm_cmpnge_ps(d, _mm_add_ps(var, r))));
            const __m128i lanes = _mm_load_si128(reinterpret_cast<const __m128i*>(LANES.Of[mask]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(found + count), _mm_add_epi32(lanes, at));
            count += LANES.Count[mask];
            at = _mm_add_epi32(at, _mm_set1_epi32(4));
        }
#else
        for (uint32_t j = 0; j < n; ++j) {
            found[count] = first + j;
            count += !(std::fabs(ax - block[j].localPosition.x) >= ar + block[j].ColRadius);
        }
#endif
    }
    for (size_t k = 0; k < count; ++k) {
        const uint32_t i = found[k];
        if (list_index[i] >= 0 && i != own) out.push_back({static_cast<uint32_t>(list_index[i]), &table.At(i)});
    }
    // The table's order is the list's as long as fighters join in the order they were built.
    const auto by_list = [](const ChrNear& a, const ChrNear& b) { return a.At < b.At; };
    if (!std::is_sorted(out.begin(), out.end(), by_list)) std::sort(out.begin(), out.end(), by_list);
}

}  // namespace Chraracter
