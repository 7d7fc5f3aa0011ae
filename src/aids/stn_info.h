// The operator's own station data, used by the $my... macro variables and the
// ADIF log. Stored in the settings group "StnInfo", one string value per field.
#pragma once
#include <string>

namespace mt {

class SettingsStore;

enum StnField { StnCall, StnName, StnQth, StnLoc, StnMail, StnFieldCount };

struct StnInfo {
    std::u16string Fields[StnFieldCount];  // never absent: unset is empty
};

inline constexpr const char* kStnInfoGroup = "StnInfo";

// The value name in the settings and the dialog's label: "Call", "Name", "QTH", "Loc", "mail".
const char* StnFieldName(int field);

// Call "NOCALL", the rest empty.
void StnInfoSetDefaults(StnInfo* s);
// Without the group, the defaults; with it, a missing value is an empty field
// (so a stored station without a call has an empty call, not NOCALL).
void StnInfoLoad(StnInfo* s, const SettingsStore* store);
// Writes all five fields into the store (not yet to disk).
void StnInfoSave(const StnInfo* s, SettingsStore* store);

// The "Station Info" dialog's logic: five edits; OK replaces every field by its
// edit's full text, Cancel stores nothing.
class StnInfoEditor {
  public:
    explicit StnInfoEditor(StnInfo* info);
    std::string Caption() const { return "Station Info"; }
    std::u16string edits[StnFieldCount];
    void Ok();
    void Cancel() {}

  private:
    StnInfo* info_;
};

}  // namespace mt
