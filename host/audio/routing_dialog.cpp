/*
 * Lays out the audio settings dialog over a model that holds the choices. Each command, slider
 * move or dialog start goes to `model_` first, then `show()` copies the model back into the
 * controls. This keeps the view a mirror of the model, never the other way. `showAudioSettings`
 * runs the dialog modally and calls `accept()` on the model only when it ends with OK.
 */
#include "host/audio/routing_dialog.h"

#include "gui/dialogs/dialog_view.h"
#include "host/host_dialogs.h"

#include <array>

namespace host {

namespace {

// The channel lists, bus 0 first.
constexpr std::array<int32_t, kBuses> kRouteLists{kFrontLeftList, kFrontRightList, 1009, 1010, 1011, kRightSurroundList};

// Maps a channel list's item id to its bus index by position in `kRouteLists`, so
// `kFrontRightList` gives 1; any id not in the table gives -1.
int busOfList(int32_t id)
{
    for (size_t bus = 0; bus < kRouteLists.size(); ++bus)
        if (kRouteLists[bus] == id)
            return static_cast<int>(bus);
    return -1;
}

} // namespace

RoutingDlg::RoutingDlg(platform::Window* parent, AudioSystem& audio, AudioOutput& output, HostState& state)
    : CBaseDialog(kAudioSettingsDialog, parent), model_(audio, output, state)
{
    addHandler(WM_INITDIALOG, &RoutingDlg::onInitDialog);
    addHandler(WM_COMMAND, &RoutingDlg::onCommand);
    addHandler(WM_HSCROLL, &RoutingDlg::onHScroll);
}

void RoutingDlg::onInitDialog(platform::Window* /*window*/, uintptr_t /*wParam*/, intptr_t /*lParam*/)
{
    model_.initialise();
    show();
}

void RoutingDlg::onCommand(platform::Window* /*window*/, uintptr_t wParam, intptr_t /*lParam*/)
{
    const int32_t id = commandId(wParam);
    // Only a selection change counts for the lists; other notifications from them fall through to
    // the final refresh alone.
    const bool selected = commandNotification(wParam) == CBN_SELCHANGE;
    DialogView* items = view();
    if (!items)
        return;
    if (id == IDOK) {
        onOK();
    } else if (id == IDCANCEL) {
        onCancel();
    } else if (id == kApplyButton) {
        model_.apply();
    } else if (id == kControlPanelButton) {
        model_.openControlPanel();
    } else if (selected && id == kDriverList) {
        model_.selectApi(items->text(id));
    } else if (selected && id == kDeviceList) {
        model_.selectDevice(items->text(id));
    } else if (selected && id == kRateList) {
        model_.chooseRate(items->selection(id));
    } else if (selected && busOfList(id) >= 0) {
        model_.chooseRoute(busOfList(id), items->selection(id));
    }
    // Refreshes after every command, so a change the model makes to other lists shows at once.
    show();
}

void RoutingDlg::onHScroll(platform::Window* /*window*/, uintptr_t /*wParam*/, intptr_t /*lParam*/)
{
    if (DialogView* items = view()) {
        model_.moveLatency(items->position(kLatencyTrackbar));
        show();
    }
}

void RoutingDlg::showList(int32_t id, const ChoiceList& list)
{
    // Dereferenced unchecked: it is called only from `show()`, which has already returned when
    // `view()` is null.
    DialogView& items = *view();
    const DialogItem* item = items.item(id);
    // Filled anew only when the entries change, in the model's order.
    if (item && item->entries != list.entries) {
        items.clearList(id);
        for (const std::string& entry : list.entries)
            items.addEntry(id, entry);
    }
    // The selection is set even when the entries are unchanged, so the model's choice overrides
    // what the user picked in the control.
    items.selectEntry(id, list.selection);
}

void RoutingDlg::show()
{
    DialogView* items = view();
    if (!items)
        return;
    showList(kDriverList, model_.apis());
    showList(kDeviceList, model_.devices());
    showList(kRateList, model_.rates());
    for (int bus = 0; bus < kBuses; ++bus)
        showList(kRouteLists[static_cast<size_t>(bus)], model_.routes(bus));
    items->enable(kControlPanelButton, model_.controlPanelEnabled());
    const LatencyControl& latency = model_.latency();
    items->setRange(kLatencyTrackbar, latency.minimum, latency.maximum);
    items->setPosition(kLatencyTrackbar, latency.position);
    // Without any device there is nothing to choose: the device list says
    // so, and the lists that would stay empty are greyed.
    const bool found = model_.deviceFound();
    items->enable(kLatencyTrackbar, latency.enabled && found);
    // Only these controls follow `found`; the remaining route lists keep whatever enabled state
    // they already had.
    for (int32_t id : {kDriverList, kDeviceList, kRateList, kFrontLeftList, kFrontRightList, kApplyButton})
        items->enable(id, found);
    items->setText(kLatencyText, model_.latencyText());
    items->enable(kLatencyText, model_.latencyTextEnabled());
    items->setText(kDeviceLatencyText, model_.deviceLatencyText());
}

intptr_t showAudioSettings(platform::Window& owner, AudioSystem& audio, AudioOutput& output, HostState& state)
{
    RoutingDlg dialog(&owner, audio, output, state);
    const intptr_t result = dialog.doModalWithInstance(&hostDialogs());
    if (result == IDOK)
        dialog.model().accept();
    return result;
}

} // namespace host
