/*
 * Builds a form for call, locator and sound card whose values leave it only through Apply(), which
 * OK runs before the dialog closes. Apply() writes the two texts into the station information and
 * saves it, then asks the runtime to open the card, so a card that fails to open does not lose the
 * texts. Cancel and Escape skip Apply() altogether. The runtime pointer is borrowed and must
 * outlive the dialog.
 */
#include "ui/dialogs/first_run_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

#include "aids/aids.h"
#include "aids/stn_info.h"
#include "audio/snd_modem.h"
#include "engine/station.h"
#include "station/station_runtime.h"
#include "ui/dialogs/sound_card_dialog.h"

namespace mt::ui {

FirstRunDialog::FirstRunDialog(StationRuntime* rt, QWidget* parent) : QDialog(parent), rt_(rt) {
    setWindowTitle(tr(kFirstRunTitle));
    setObjectName("FirstRunDialog");
    auto* intro = new QLabel(tr("Your call and locator go into the macros and the log; the sound card "
                                "connects the station to your transceiver. All can be changed later "
                                "in Tools > Setup."),
                             this);
    intro->setWordWrap(true);
    call_ = new QLineEdit(this);
    call_->setObjectName("FirstRunCall");
    call_->setAccessibleName(tr("Call"));
    call_->setMaxLength(20);
    // A call sign: letters, digits and the portable stroke, shown in capitals.
    call_->setValidator(new QRegularExpressionValidator(QRegularExpression("[A-Za-z0-9/]*"), call_));
    // textEdited comes from typing and not from setText(), so writing the capitals back does not
    // re-enter this handler. setText() moves the cursor to the end, so its position is saved
    // first; otherwise typing in the middle of a call would jump.
    connect(call_, &QLineEdit::textEdited, call_, [this](const QString& t) {
        const int at = call_->cursorPosition();
        call_->setText(t.toUpper());
        call_->setCursorPosition(at);
    });
    locator_ = new QLineEdit(this);
    locator_->setObjectName("FirstRunLocator");
    locator_->setAccessibleName(tr("Locator"));
    locator_->setMaxLength(10);
    // The nested optional groups accept whole pairs only: "JO", "JO01", "JO01ab" and "JO01ab23"
    // match in full.
    locator_->setValidator(new QRegularExpressionValidator(
        QRegularExpression("[A-Ra-r]{2}([0-9]{2}([A-Xa-x]{2}([0-9]{2})?)?)?"), locator_));
    card_ = new QComboBox(this);
    card_->setObjectName("FirstRunCard");
    card_->setAccessibleName(tr("Sound card"));
    // The default entry carries an empty string as its data, which Apply() takes as no card
    // chosen; the other entries carry the device's name.
    card_->addItem(tr(kDefaultCardText), QString());
    if (SoundDevice* d = rt->platform().sound)
        for (const std::string& n : d->Choices(SoundDirection::Input))
            card_->addItem(QString::fromStdString(n), QString::fromStdString(n));
    auto* form = new QFormLayout;
    form->addRow(tr("Your &call:"), call_);
    form->addRow(tr("&Locator:"), locator_);
    form->addRow(tr("&Sound card:"), card_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void FirstRunDialog::Apply() {
    Station* st = rt_->station();
    if (st && st->aids) {
        const QString call = call_->text().trimmed().toUpper(), loc = locator_->text().trimmed();
        // An empty field leaves the stored value as it was. For the locator, "jo01AB" splits into
        // "jo01" and "AB" and is stored as "JO01ab"; with four characters or fewer the second part
        // is simply empty.
        if (!call.isEmpty()) st->aids->Stn.Fields[StnCall] = call.toStdU16String();
        // A locator's field letters in capitals, its subsquare in small letters ("JO01ab").
        if (!loc.isEmpty())
            st->aids->Stn.Fields[StnLoc] = (loc.left(4).toUpper() + loc.mid(4).toLower()).toStdU16String();
        AidsSaveStnInfo(st->aids);
    }
    // The card for both directions where the output has one of the same name.
    const std::string in = card_->currentData().toString().toStdString();
    // Stays empty when no output shares the input's name or there is no sound device.
    std::string out;
    if (SoundDevice* d = rt_->platform().sound) {
        const std::vector<std::string> outs = d->Choices(SoundDirection::Output);
        if (std::find(outs.begin(), outs.end(), in) != outs.end()) out = in;
    }
    std::string error;
    // The default entry stops at the first test, so no card is opened for it. A failure shows a
    // box only if it came with a text.
    if (!in.empty() && !rt_->ChooseSoundCards(in, out, &error) && !error.empty())
        rt_->host()->ErrorBox(kSndErrorCaption, error);
}

FirstRunDialog* OpenFirstRunDialog(StationRuntime& rt, QWidget* parent) {
    auto* dialog = new FirstRunDialog(&rt, parent);
    // The dialog frees itself on closing, so the returned pointer must not be used after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

}  // namespace mt::ui
