/*
 * Links the video, audio and controls pages with the settings. The fill methods show the present
 * values, slider signals apply brightness and volume at once, and accept gathers all three pages
 * into the settings before saving them. Undoing differs by page: video goes back to the copy made
 * by fillVideoPage, audio to the settings, which volume changes do not touch before accept.
 * Joystick reports move the markers and labels of the controls page and feed the calibration,
 * whose result becomes the pair of axes read from the next report.
 */
#include "menu/pages/GameMenuInterfaceOptions.h"

#include "audio/SoundManager.h"
#include "client/GameJoystickIntegration.h"
#include "client/GameJoystickMapping.h"
#include "client/JoystickCalibration.h"
#include "client/JoystickInterface.h"
#include "client/VideoOptions.h"
#include "client/base/AudioSettings.h"
#include "client/base/ControllerSettings.h"
#include "client/base/GameSettings.h"
#include "client/base/KeyboardMapper.h"
#include "client/base/VideoSettings.h"
#include "engine/image/PSDLayerRecord.h"
#include "engine/render/PSDLayer.h"
#include "menu/MenuPageComboBoxItem.h"
#include "menu/MenuPageLabelItem.h"
#include "menu/MenuPageSliderItem.h"
#include "menu/MenuPageTextEditItem.h"
#include "menu/pages/GameMenuPages.h"
#include "server/common/Constants.h"

#include <QtDebug>

#include <algorithm>
#include <utility>

namespace {

const QColor rowColor(QStringLiteral("#FFFFFF"));

// The five key fields in the order of the action bits 1, 2, 4, 8 and 16.
const char *const keyFields[] = {"lineedit_keyboard_up", "lineedit_keyboard_down", "lineedit_keyboard_left",
                                 "lineedit_keyboard_right", "lineedit_keyboard_bomb"};
// Entry i belongs to the field at index i of keyFields, so both lists must be changed together.
const int keyBits[] = {Constants::KeyUp, Constants::KeyDown, Constants::KeyLeft, Constants::KeyRight,
                       Constants::KeyBomb};
constexpr int KeyFieldCount = 5;

// The index is the hat value itself: processJoystickHat shows the label whose index equals it, so
// the order must follow the values of JoystickConstants::Hat.
const char *const hatLabels[] = {"label_controller_center",       "label_controller_top",
                                 "label_controller_right",        "label_controller_bottom",
                                 "label_controller_left",         "label_controller_top_right",
                                 "label_controller_bottom_right", "label_controller_top_left",
                                 "label_controller_bottom_left"};
constexpr int HatLabelCount = 9;

// These must cover every name buttonLabel can return. A label missing here would be shown on a
// press but not hidden by the next report.
const char *const buttonLabelNames[] = {"label_controller_button_a",          "label_controller_button_b",
                                        "label_controller_button_x",          "label_controller_button_y",
                                        "label_controller_button_shoulder_l", "label_controller_button_shoulder_r",
                                        "label_controller_button_start",      "label_controller_button_back"};

// Longer names do not fit the label.
constexpr int MaxJoystickNameChars = 25;
// A full axis moves a marker this many units each way.
constexpr float StickTravel = 10.0f;
constexpr float AxisRange = 32767.0f;

GameSettings *settings()
{
    return GameSettings::instance();
}

// The value is set only if there are rows. An index outside them gives an empty text, as
// QStringList::value does not fail on a bad index.
void fillComboBox(MenuPageComboBoxItem *comboBox, const QStringList &rows, int selected)
{
    if (!comboBox)
        return;
    comboBox->clear();
    for (const QString &row : rows)
        comboBox->addElement(row, rowColor, 0, QColor());
    comboBox->setSelectedIndex(selected);
    if (!rows.isEmpty())
        comboBox->setValue(rows.value(selected));
}

} // namespace

GameMenuInterfaceOptions::GameMenuInterfaceOptions(QObject *parent)
    : GameMenuInterface(parent)
    , m_calibration(new JoystickCalibration(this))
{
}

void GameMenuInterfaceOptions::fillVideoPage()
{
    VideoOptions *options = VideoOptions::instance();
    if (options)
        options->refresh();
    const GameSettings::VideoSettings *video = settings()->video();
    const QList<int> divisors = options ? options->resolutionDivisors() : QList<int>();
    const QList<int> samples = options ? options->sampleCounts() : QList<int>();

    QStringList rows;
    for (int d : divisors)
        rows << tr("%1 x %2").arg(d).arg(d);
    // A stored value that is not on offer gives index -1, which is raised to 0 and selects the
    // first row. The cast gives std::max two arguments of the same type.
    fillComboBox(currentItem<MenuPageComboBoxItem>(QStringLiteral("combobox_resolution_table")), rows,
                 std::max(0, int(divisors.indexOf(video->resolution()))));

    // The row order matters: serializeVideoSettings takes row 0 as fullscreen.
    fillComboBox(currentItem<MenuPageComboBoxItem>(QStringLiteral("combobox_display_table")),
                 {tr("fullscreen"), tr("windowed")}, video->fullscreen() ? 0 : 1);

    rows.clear();
    for (int s : samples)
        rows << tr("%1x").arg(s);
    fillComboBox(currentItem<MenuPageComboBoxItem>(QStringLiteral("combobox_antialiasing_table")), rows,
                 std::max(0, int(samples.indexOf(video->antialias()))));

    if (MenuPageSliderItem *brightness = currentItem<MenuPageSliderItem>(QStringLiteral("slider_brightness")))
        brightness->setValue(video->brightness());
    // The copy is what revertVideo restores. It is needed because the brightness slider writes
    // straight into the live settings, where the former value would otherwise be lost.
    settings()->videoCopy()->assign(*video);
}

void GameMenuInterfaceOptions::applyBrightness(float value)
{
    settings()->video()->setBrightness(value);
}

void GameMenuInterfaceOptions::serializeVideoSettings()
{
    const auto selected = [](const char *name) {
        // Looked up on the video page by name, not on the current page, because accept covers all
        // option pages in one go. A missing box yields -1, which for the display mode means
        // windowed.
        const auto *comboBox = pageItem<MenuPageComboBoxItem>(GameMenuPages::Video, QString::fromLatin1(name));
        return comboBox ? comboBox->getSelectedIndex() : -1;
    };
    const int resolution = selected("combobox_resolution_table");
    const int display = selected("combobox_display_table");
    const int antialias = selected("combobox_antialiasing_table");
    qDebug("GameMenuInterfaceOptions::serializeVideoSettings():\nresolution: %d\ndisplay mode: %d\nantialias: %d\n",
           resolution, display, antialias);
    const VideoOptions *options = VideoOptions::instance();
    GameSettings::VideoSettings *video = settings()->video();
    video->setResolution(options ? options->resolutionDivisor(resolution) : 1);
    video->setAntialias(options ? options->antialiasingSamples(antialias) : 1);
    video->setFullscreen(display == 0);
    // Emitted after all three values are stored, so a directly connected receiver reads the new
    // ones.
    emit updateFullscreen();
}

void GameMenuInterfaceOptions::revertVideo()
{
    settings()->video()->assign(*settings()->videoCopy());
}

void GameMenuInterfaceOptions::resetVideoToDefaults()
{
    settings()->video()->reset();
    fillVideoPage();
}

// The sliders show what the sound manager is playing at, not the stored volumes. The two differ
// while a change is not yet accepted.
void GameMenuInterfaceOptions::fillAudioPage()
{
    SoundManager *sound = SoundManager::instance();
    if (MenuPageSliderItem *music = currentItem<MenuPageSliderItem>(QStringLiteral("slider_music")))
        music->setValue(sound->volumeMusic());
    if (MenuPageSliderItem *effects = currentItem<MenuPageSliderItem>(QStringLiteral("slider_game")))
        effects->setValue(sound->volumeSfx());
}

// Only the sound manager changes here. The settings keep the old volume until accept, which is
// what lets revertAudio go back to it.
void GameMenuInterfaceOptions::applyVolumeMusic(float value)
{
    SoundManager::instance()->setVolumeMusic(value);
}

void GameMenuInterfaceOptions::applyVolumeSfx(float value)
{
    SoundManager::instance()->setVolumeSfx(value);
}

void GameMenuInterfaceOptions::revertAudio()
{
    const GameSettings::AudioSettings *audio = settings()->audio();
    SoundManager::instance()->setVolumeMusic(audio->volumeMusic());
    SoundManager::instance()->setVolumeSfx(audio->volumeSfx());
}

// The order matters: the defaults go into the settings, revertAudio passes them to the sound
// manager, and fillAudioPage reads them from there. Filling the page earlier would show the old
// volumes.
void GameMenuInterfaceOptions::resetAudioToDefaults()
{
    settings()->audio()->reset();
    revertAudio();
    fillAudioPage();
    emit audioSettingsChanged();
}

// Connecting uses the current page, disconnecting names the video page, so the slider is still
// found once another page has become current.
void GameMenuInterfaceOptions::setBrightnessConnected(bool on)
{
    MenuPageSliderItem *brightness = currentItem<MenuPageSliderItem>(QStringLiteral("slider_brightness"));
    if (on && brightness)
        connect(brightness, &MenuPageSliderItem::valueChanged, this, &GameMenuInterfaceOptions::applyBrightness,
                Qt::UniqueConnection);
    else if (!on)
        disconnect(pageItem<MenuPageSliderItem>(GameMenuPages::Video, QStringLiteral("slider_brightness")),
                   &MenuPageSliderItem::valueChanged, this, &GameMenuInterfaceOptions::applyBrightness);
}

void GameMenuInterfaceOptions::setVolumeConnected(bool on)
{
    SoundManager *sound = SoundManager::instance();
    if (on) {
        if (MenuPageSliderItem *music = currentItem<MenuPageSliderItem>(QStringLiteral("slider_music")))
            connect(music, &MenuPageSliderItem::valueChanged, this, &GameMenuInterfaceOptions::applyVolumeMusic,
                    Qt::UniqueConnection);
        if (MenuPageSliderItem *effects = currentItem<MenuPageSliderItem>(QStringLiteral("slider_game"))) {
            connect(effects, &MenuPageSliderItem::valueChanged, this, &GameMenuInterfaceOptions::applyVolumeSfx,
                    Qt::UniqueConnection);
            // Each change of the effects slider also plays a tick, which lets the player hear the
            // new volume. The connection goes straight to the sound manager, so it needs its own
            // disconnect below.
            connect(effects, &MenuPageSliderItem::valueChanged, sound, &SoundManager::playSoundTick,
                    Qt::UniqueConnection);
        }
        return;
    }
    const auto *music = pageItem<MenuPageSliderItem>(GameMenuPages::Audio, QStringLiteral("slider_music"));
    const auto *effects = pageItem<MenuPageSliderItem>(GameMenuPages::Audio, QStringLiteral("slider_game"));
    if (music)
        disconnect(music, &MenuPageSliderItem::valueChanged, this, &GameMenuInterfaceOptions::applyVolumeMusic);
    if (effects) {
        disconnect(effects, &MenuPageSliderItem::valueChanged, this, &GameMenuInterfaceOptions::applyVolumeSfx);
        disconnect(effects, &MenuPageSliderItem::valueChanged, sound, &SoundManager::playSoundTick);
    }
}

// The calibration gets its samples through processJoystickData, so cutting the first connection
// also stops its supply. The second one carries its result back into the settings.
void GameMenuInterfaceOptions::setJoystickConnected(bool on)
{
    GameJoystickMapping *mapping = GameJoystickIntegration::instance()->getMapping();
    if (on) {
        connect(mapping, &GameJoystickMapping::dataReceived, this, &GameMenuInterfaceOptions::processJoystickData,
                Qt::UniqueConnection);
        connect(m_calibration, &JoystickCalibration::axesCalibrated, this, &GameMenuInterfaceOptions::axesCalibrated,
                Qt::UniqueConnection);
        return;
    }
    disconnect(mapping, &GameJoystickMapping::dataReceived, this, &GameMenuInterfaceOptions::processJoystickData);
    disconnect(m_calibration, &JoystickCalibration::axesCalibrated, this, &GameMenuInterfaceOptions::axesCalibrated);
}

void GameMenuInterfaceOptions::fillKeyboardPage()
{
    // A working copy: edits reach the controller settings only through accept.
    pendingKeymap = settings()->controller()->keymap();
    for (int i = 0; i < KeyFieldCount; ++i) {
        auto *field = pageItem<MenuPageTextEditItem>(GameMenuPages::Controls, QString::fromLatin1(keyFields[i]));
        if (field)
            field->setText(KeyboardMapper::instance()->keyName(pendingKeymap.value(keyBits[i], 0)));
    }
    displayJoystickName();
}

// Only the text of the field changes. The key reaches pendingKeymap later, when collectKeymap
// turns the name back into a key, so keyName and keyFromName must agree. An item that is not one
// of the five key fields is ignored.
void GameMenuInterfaceOptions::assignKey(int key, QString itemName)
{
    for (const char *name : keyFields) {
        if (itemName != QLatin1String(name))
            continue;
        if (auto *field = pageItem<MenuPageTextEditItem>(GameMenuPages::Controls, itemName))
            field->setText(KeyboardMapper::instance()->keyName(key));
    }
}

// All five names are read before anything is written, so the map is never half updated. If four
// names can be read and the fifth cannot, pendingKeymap stays as it was and accept leaves the
// stored keys alone.
void GameMenuInterfaceOptions::collectKeymap()
{
    bool valid = true;
    int keys[KeyFieldCount];
    for (int i = 0; i < KeyFieldCount; ++i) {
        auto *field = pageItem<MenuPageTextEditItem>(GameMenuPages::Controls, QString::fromLatin1(keyFields[i]));
        bool ok = false;
        keys[i] = KeyboardMapper::instance()->keyFromName(field ? field->getText() : QString(), &ok);
        valid = valid && ok;
    }
    pendingKeymapValid = valid;
    if (!valid)
        return;
    for (int i = 0; i < KeyFieldCount; ++i) {
        // A name that is read as the unknown key does not replace the former key of that action.
        if (keys[i] != Qt::Key_unknown)
            pendingKeymap.insert(keyBits[i], keys[i]);
    }
}

void GameMenuInterfaceOptions::resetControlsToDefaults()
{
    settings()->controller()->reset();
    fillKeyboardPage();
}

void GameMenuInterfaceOptions::displayJoystickName()
{
    auto *label = pageItem<MenuPageLabelItem>(GameMenuPages::Controls, QStringLiteral("label_controller_name"));
    if (!label)
        return;
    JoystickInterface *joystick = GameJoystickIntegration::instance()->getInterface();
    QString name = joystick->name(joystick->instanceId());
    // A name of 30 characters is cut to 25 and gets three dots, 28 at most. Trimming removes a
    // space left just before the dots.
    if (name.size() > MaxJoystickNameChars)
        name = QStringLiteral("%1...").arg(name.left(MaxJoystickNameChars).trimmed());
    label->setText(name);
    if (label->getActiveLayer())
        label->setCenterWidth(float(label->getActiveLayer()->getWidth()));
}

// Everything has to be in the settings before saveOptions is called. An unreadable key name holds
// back only the keymap; volumes and video values are still saved.
void GameMenuInterfaceOptions::accept()
{
    GameSettings::AudioSettings *audio = settings()->audio();
    audio->setVolumeMusic(SoundManager::instance()->volumeMusic());
    audio->setVolumeSfx(SoundManager::instance()->volumeSfx());
    collectKeymap();
    if (pendingKeymapValid)
        settings()->controller()->setKeymap(pendingKeymap);
    serializeVideoSettings();
    settings()->saveOptions();
    emit audioSettingsChanged();
}

// Has to run before the first joystick report: it collects the labels that setButtonLabelsVisible
// works on, and with an empty list that method does nothing. Clearing the list first keeps a
// repeated call from adding labels twice.
void GameMenuInterfaceOptions::resetControllerDisplay()
{
    if (auto *second = pageItem<MenuPageItem>(GameMenuPages::Controls, QStringLiteral("controller_analog_2_active")))
        second->setVisible(false);
    m_buttonLabels.clear();
    for (const char *name : buttonLabelNames) {
        if (auto *label = pageItem<MenuPageLabelItem>(GameMenuPages::Controls, QString::fromLatin1(name)))
            m_buttonLabels.append(label);
    }
    setButtonLabelsVisible(false);
}

void GameMenuInterfaceOptions::setButtonLabelsVisible(bool visible)
{
    for (MenuPageLabelItem *label : std::as_const(m_buttonLabels))
        label->setVisible(visible);
}

// Zero deflection puts both sticks at their rest positions. If those are not known yet, these
// calls also record them.
void GameMenuInterfaceOptions::resetJoystickTest()
{
    processJoystickHat(JoystickConstants::HatCentered);
    processJoystickAxis(0, 0, 0);
    processJoystickAxis(1, 0, 0);
}

void GameMenuInterfaceOptions::processJoystickData(JoystickInfo info)
{
    if (!info.hats.isEmpty())
        processJoystickHat(JoystickConstants::Hat(info.hats.first()));
    // Each report starts with all labels hidden and then shows the pressed buttons, so a released
    // button needs no handling of its own.
    setButtonLabelsVisible(false);
    for (int i = 0; i < info.buttons.count(); ++i)
        processJoystickButton(i, info.buttons.at(i));
    const GameSettings::ControllerSettings *controller = settings()->controller();
    const int first = controller->analogueAxis1();
    const int second = controller->analogueAxis2();
    const auto inReport = [&info](int axis) { return axis >= 0 && axis < info.axes.count(); };
    // Both indexes come from the settings file.
    if (inReport(first) && inReport(second)) {
        // The chosen pair of axes moves the first stick, group 0. The calibration gets the whole
        // report, but only if both axes are in it.
        processJoystickAxis(0, info.axes.at(first), info.axes.at(second));
        m_calibration->addSample(info);
    }
}

void GameMenuInterfaceOptions::processJoystickHat(JoystickConstants::Hat hatValue)
{
    int shown = int(hatValue);
    // A value without a label, such as a negative one, is shown as centred.
    if (shown < 0 || shown >= HatLabelCount)
        shown = JoystickConstants::HatCentered;
    for (int i = 0; i < HatLabelCount; ++i) {
        auto *label = pageItem<MenuPageLabelItem>(GameMenuPages::Controls, QString::fromLatin1(hatLabels[i]));
        if (!label)
            continue;
        label->setVisible(i == shown);
        if (i == shown)
            label->setAlpha(255);
    }
}

void GameMenuInterfaceOptions::processJoystickButton(int button, bool enabled)
{
    JoystickInterface *joystick = GameJoystickIntegration::instance()->getInterface();
    if (button < 0 || button >= joystick->numButtons(0))
        return;
    const QVector<int> *map = joystick->buttonMap();
    if (!enabled)
        return;
    // The map turns the joystick's own button number into a controller button: if entry 2 holds 6,
    // pressing button 2 shows the start label. Without a map or a matching label all labels light
    // up, so the press is still visible.
    const QString name = map && button < map->size() ? buttonLabel(map->at(button)) : QString();
    auto *label = name.isEmpty() ? nullptr : pageItem<MenuPageLabelItem>(GameMenuPages::Controls, name);
    if (label)
        label->setVisible(true);
    else
        setButtonLabelsVisible(true);
}

// Numbers not listed, such as 5, 7 and 8, have no label and give an empty name, which the caller
// takes as unmapped.
QString GameMenuInterfaceOptions::buttonLabel(int controllerButton)
{
    switch (controllerButton) {
    case 0: return QStringLiteral("label_controller_button_a");
    case 1: return QStringLiteral("label_controller_button_b");
    case 2: return QStringLiteral("label_controller_button_x");
    case 3: return QStringLiteral("label_controller_button_y");
    case 4: return QStringLiteral("label_controller_button_back");
    case 6: return QStringLiteral("label_controller_button_start");
    case 9: return QStringLiteral("label_controller_button_shoulder_l");
    case 10: return QStringLiteral("label_controller_button_shoulder_r");
    default: return QString();
    }
}

void GameMenuInterfaceOptions::processJoystickAxis(int axisGroup, int x, int y)
{
    if (axisGroup < 0 || axisGroup > 1)
        return;
    const auto marker = [axisGroup](const char *pattern) {
        // Groups count from 0 but the item names from 1, so group 0 moves
        // controller_analog_1_active and its outline.
        auto *item = pageItem<MenuPageItem>(GameMenuPages::Controls, QString::fromLatin1(pattern).arg(axisGroup + 1));
        return item ? item->getCurrentLayerRecord() : nullptr;
    };
    PSDLayerRecord *outline = marker("controller_analog_%1_outline");
    PSDLayerRecord *active = marker("controller_analog_%1_active");
    StickRest &rest = m_rest[axisGroup];
    // The rest positions are taken once, before the markers are first moved, and only when both
    // layers exist. Later offsets start from them and not from the present position, or the
    // markers would drift further with each report.
    if (!rest.taken) {
        if (!outline || !active)
            return;
        rest.taken = true;
        rest.active = QPoint(active->left, active->top);
        rest.outline = QPoint(outline->left, outline->top);
    }
    // The cast cuts towards zero: 16384 gives 5, -32767 gives -10, and a slight 3000 gives 0.915
    // and so no movement.
    const int dx = int(float(x) / AxisRange * StickTravel);
    const int dy = int(float(y) / AxisRange * StickTravel);
    for (auto [record, at] : {std::pair{active, rest.active}, std::pair{outline, rest.outline}}) {
        // Either layer can be absent in a later call even though the rest positions are known.
        if (!record)
            continue;
        record->setLeft(at.x() + dx);
        record->setTop(at.y() + dy);
    }
}

// The next report already uses the new axes. They stay in memory here; saveOptions is called by
// accept.
void GameMenuInterfaceOptions::axesCalibrated(int axis1, int axis2)
{
    settings()->controller()->setAnalogueAxis1(axis1);
    settings()->controller()->setAnalogueAxis2(axis2);
}
