/*
 * Moves the operator's five station fields between memory, the settings store and a dialog's
 * edits. Text is UTF-16 in memory and UTF-8 in the store, converted on each load and save.
 */
#include "aids/stn_info.h"

#include "aids/utf.h"
#include "platform/settings_store.h"

namespace mt {

namespace {

// In the order of StnField; these are also the settings keys, so a changed spelling no longer
// finds values already stored.
const char* const kNames[StnFieldCount] = {"Call", "Name", "QTH", "Loc", "mail"};

}  // namespace

const char* StnFieldName(int field) { return field >= 0 && field < StnFieldCount ? kNames[field] : ""; }

void StnInfoSetDefaults(StnInfo* s) {
    for (auto& f : s->Fields) f.clear();
    s->Fields[StnCall] = u"NOCALL";
}

void StnInfoLoad(StnInfo* s, const SettingsStore* store) {
    // The loop below assigns just the values it finds, so without this a missing one would keep
    // its old text.
    for (auto& f : s->Fields) f.clear();
    if (!store || !store->HasGroup(kStnInfoGroup)) {
        StnInfoSetDefaults(s);
        return;
    }
    for (int i = 0; i < StnFieldCount; ++i)
        if (auto v = store->GetString(kStnInfoGroup, kNames[i])) s->Fields[i] = Utf16FromUtf8(*v);
}

void StnInfoSave(const StnInfo* s, SettingsStore* store) {
    if (!store) return;
    for (int i = 0; i < StnFieldCount; ++i) store->SetString(kStnInfoGroup, kNames[i], Utf8FromUtf16(s->Fields[i]));
}

StnInfoEditor::StnInfoEditor(StnInfo* info) : info_(info) {
    if (info_)
        for (int i = 0; i < StnFieldCount; ++i) edits[i] = info_->Fields[i];
}

void StnInfoEditor::Ok() {
    if (!info_) return;
    for (int i = 0; i < StnFieldCount; ++i) info_->Fields[i] = edits[i];
}

}  // namespace mt
