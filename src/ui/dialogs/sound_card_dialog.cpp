/*
 * Offers the input and output cards in a modal dialog and hands both choices to the runtime on OK.
 * OpenSoundCardDialog checks first that there is a sound device with something to choose from, and
 * only then does the constructor fill the two lists from the device and the settings store. The
 * item data, not the visible text, carries a card's name, and Apply reads it back from there.
 */
#include "ui/dialogs/sound_card_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "audio/snd_modem.h"
#include "platform/settings_store.h"
#include "station/station_runtime.h"

namespace mt::ui {

namespace {

// The names of one direction, the stored choice selected (kept in the list even
// when the card is not plugged in now, so that it can be picked again).
void Fill(QComboBox* box, const std::vector<std::string>& names, const std::string& chosen) {
    box->addItem(kDefaultCardText, QString());
    for (const std::string& n : names) box->addItem(QString::fromStdString(n), QString::fromStdString(n));
    const QString want = QString::fromStdString(chosen);
    int at = box->findData(want);
    if (at < 0 && !want.isEmpty()) {
        box->addItem(want + " (not found)", want);
        at = box->count() - 1;
    }
    // With no match and nothing added above, at is still -1 and index 0, the default entry, is
    // selected.
    box->setCurrentIndex(std::max(at, 0));
}

// An entry for the direction itself wins, even an empty one, because the test is on presence and
// not on content. The shared "Device" entry serves a direction that has none of its own.
std::string Stored(StationRuntime* rt, const char* name) {
    SettingsStore* s = rt->settings();
    if (!s) return "";
    if (auto v = s->GetString(kSoundCardGroup, name)) return *v;
    return s->GetString(kSoundCardGroup, "Device").value_or("");
}

}  // namespace

SoundCardDialog::SoundCardDialog(StationRuntime* rt, QWidget* parent) : QDialog(parent), rt_(rt) {
    setWindowTitle(kSoundCardTitle);
    setObjectName("SoundCardDialog");
    // The device is used without a check here; OpenSoundCardDialog has already refused when there
    // is none.
    SoundDevice* d = rt->platform().sound;
    input_ = new QComboBox(this);
    output_ = new QComboBox(this);
    input_->setObjectName("SoundCardInput");
    output_->setObjectName("SoundCardOutput");
    Fill(input_, d->Choices(SoundDirection::Input), Stored(rt, kInputDeviceName));
    Fill(output_, d->Choices(SoundDirection::Output), Stored(rt, kOutputDeviceName));
    auto* form = new QFormLayout;
    form->addRow("&Input (receive):", input_);
    form->addRow("&Output (transmit):", output_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void SoundCardDialog::Apply() {
    std::string error;
    const std::string in = input_->currentData().toString().toStdString();
    const std::string out = output_->currentData().toString().toStdString();
    // A refusal without a text stays silent. The OK handler calls accept() afterwards in either
    // case, so the dialog closes even when the cards could not be opened.
    if (!rt_->ChooseSoundCards(in, out, &error) && !error.empty()) rt_->host()->ErrorBox(kSndErrorCaption, error);
}

bool OpenSoundCardDialog(StationRuntime& rt, QWidget* parent) {
    SoundDevice* d = rt.platform().sound;
    // One direction with a card to offer is enough to open the dialog.
    if (!d || (d->Choices(SoundDirection::Input).empty() && d->Choices(SoundDirection::Output).empty())) {
        rt.host()->ErrorBox(kSndErrorCaption, "This sound source offers no choice of sound card.");
        return false;
    }
    auto* dialog = new SoundCardDialog(&rt, parent);
    // show() returns at once and nobody here keeps the pointer, so the dialog must delete itself
    // when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->show();
    return true;
}

}  // namespace mt::ui
