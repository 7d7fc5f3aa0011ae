// The slider popups as data.
#include <cstdio>

#include "engine/station_runtime.h"

namespace mt {

int StationSliderPopup(StationRuntime&, int, SliderPopupSpec*) { return 0; }
int SliderPopupHeight(const SliderPopupSpec& spec, int placement_height) {
    if (spec.full_height || placement_height < spec.max_height) return placement_height;
    return spec.max_height;
}
int StationApplySlider(StationRuntime&, int, int, bool) { return 0; }
std::string SliderPopupText(const SliderPopupSpec& spec, int value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, spec.value_format, value);
    return buf;
}

}  // namespace mt
