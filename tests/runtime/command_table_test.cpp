// The command table against itself and against the menus: no number belongs to
// two ranges, and a command with a fixed label and a fixed place is found there
// with that label.
#include <gtest/gtest.h>

#include "common/commands.h"
#include "runtime/runtime_fixture.h"
#include "station/station_runtime.h"
#include "trx/trx_ctrl.h"

namespace mt::test {
namespace {

TEST(CommandTable, RangesAreInOrderAndNeverOverlap) {
    int next_free = 0;
    for (const CommandInfo& row : kCommandTable) {
        EXPECT_GE(CommandId(row.id), next_free) << CommandId(row.id);
        EXPECT_GE(row.count, 1) << CommandId(row.id);
        next_free = CommandId(row.id, row.count);
        // Every member of a range finds its own row.
        EXPECT_EQ(FindCommand(CommandId(row.id, row.count - 1)), &row);
    }
    EXPECT_EQ(FindCommand(0), nullptr);
    EXPECT_EQ(FindCommand(CommandId(Command::ActivateChannel, kMaxChannels)), &CommandRow(Command::CloseChannel));
}

const MenuItem* FindSubmenu(const std::vector<MenuItem>& items, const std::string& text) {
    for (const MenuItem& m : items)
        if (m.kind == MenuItem::Kind::Submenu && m.text.rfind(text, 0) == 0) return &m;
    return nullptr;
}

TEST(CommandTable, FixedLabelsSitInTheirMenus) {
    RuntimeRig r;
    r.rt->Start();
    r.Pump();
    r.rt->trx()->Type = TrxAts3Bell202;  // the C&AT menu offers its frequency item
    const Menu tools = StationToolsMenu(*r.rt, MenuSet::Receive);
    const Menu modem = StationModemMenu(*r.rt, MenuSet::Receive);
    const MenuItem* setup = FindSubmenu(tools.items, "S&etup");
    const MenuItem* waterfall = FindSubmenu(tools.items, "&Waterfall");
    const MenuItem* rsid = FindSubmenu(modem.items, "RS&ID");
    ASSERT_TRUE(setup && waterfall && rsid);
    const Menu channels = StationChannelsMenu(*r.rt, MenuSet::Receive);
    const Menu cat = StationCatMenu(*r.rt, MenuSet::Receive);
    const std::vector<MenuItem> none;
    auto items_at = [&](MenuPlace place) -> const std::vector<MenuItem>& {
        switch (place) {
        case MenuPlace::Tools: return tools.items;
        case MenuPlace::ToolsSetup: return setup->items;
        case MenuPlace::ToolsWaterfall: return waterfall->items;
        case MenuPlace::ModemRsid: return rsid->items;
        case MenuPlace::Channels: return channels.items;
        case MenuPlace::Cat: return cat.items;
        default: return none;
        }
    };
    int checked = 0;
    for (const CommandInfo& row : kCommandTable) {
        if (!row.label) continue;
        const std::vector<MenuItem>& items = items_at(row.place);
        if (items.empty()) continue;  // the Modem menu's items follow the mode; the others are not the core's
        const MenuItem* item = FindMenuCommand(items, CommandId(row.id));
        ASSERT_NE(item, nullptr) << row.label;
        EXPECT_EQ(item->text, row.label);
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

}  // namespace
}  // namespace mt::test
