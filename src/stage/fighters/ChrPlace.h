#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "framework/ChrList.h"

namespace Chraracter {

class Chr;

// What the push-apart reads of every fighter on every fighter's frame. All fighters' places sit
// side by side in one table, so that walk stays in the cache and takes four at a time; a
// fighter's localPosition and ColRadius are its entry there.
struct ChrPlace {
    Engine::Vector3 localPosition;
    float ColRadius = 0;
};

// A fighter's entry in the table of places: taken when it is built, given back when it ends.
class ChrPlaceSlot {
public:
    ChrPlaceSlot();
    ~ChrPlaceSlot();
    ChrPlaceSlot(const ChrPlaceSlot&) = delete;
    ChrPlaceSlot& operator=(const ChrPlaceSlot&) = delete;
    ChrPlace& Get() const { return *_Place; }
    uint32_t Index() const { return _Index; }

private:
    ChrPlace* _Place;
    uint32_t _Index;
};

// A fighter of the list near another along x: where it stands in the list, and its place.
struct ChrNear {
    uint32_t At;
    ChrPlace* Place;
};

// The fighters in chrs other than self (and not empty entries) whose x is not at least ar + their
// ColRadius away from ax, the push-apart's first test, in list order.
void NearAlongX(const Core::ChrList& chrs, const Chr& self, float ax, float ar,
                std::vector<ChrNear>& out);

}  // namespace Chraracter
