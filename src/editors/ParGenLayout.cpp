/*
 * Computes the settings dialog's layout as plain numbers, with no widgets involved. The caller
 * measures its controls into ParGen_Layout_Input, and the result gives the box places, the J1939
 * control places and the names to hide. The boxes are stacked in order, and each box's top follows
 * the bottom of the one above. The device position picks between two J1939 arrangements and
 * decides whether the Ethernet box takes space.
 */
#include "editors/ParGenLayout.h"

namespace {

constexpr int Box_Left = 8;
constexpr int First_Box_Top = 70;
constexpr int Box_Gap = 6;
constexpr int Box_Bottom_Margin = 15;

// A collapsed box keeps currentHeight, and an expanded one ends 15 pixels below lastBottom.
// Example: the device list ending at 21 + 22 = 43 gives height 58.
ParGen_Box_Place Place_Box(int top, bool expanded, int currentHeight, int lastBottom)
{
    return {true, Box_Left, top, expanded ? lastBottom + Box_Bottom_Margin : currentHeight};
}

} // namespace

ParGen_Layout ParGen_Move_GroupBoxs(const ParGen_Layout_Input& in)
{
    ParGen_Layout out;
    out.GB_Select_Device = Place_Box(First_Box_Top, in.Select_Device_Visible,
                                     in.Select_Device_Height, in.Select_Device_Bottom);

    int lastBottom = 0;
    // Position 0 shows the send type and timer and hides the device ID, and the peer check box
    // ends the box: 160 + 17 = 177 gives height 192. Every other position, -1 included, takes the
    // other arrangement. Each entry is name, top, left.
    if (in.Device_Position == 0) {
        out.J1939_Shown = {{QStringLiteral("L_J1939_SendType"), 58, 16},
                           {QStringLiteral("CB_J1939_SendType"), 55, 84},
                           {QStringLiteral("L_J1939_SendTimer"), 92, 16},
                           {QStringLiteral("E_J1939_SendTimer"), 89, 148},
                           {QStringLiteral("L_J1939_TO"), 126, 16},
                           {QStringLiteral("E_J1939_TO"), 123, 148},
                           {QStringLiteral("CB_J1939_En_Peer"), 160, 16}};
        out.J1939_Hidden = {QStringLiteral("L_J1939_DevID"), QStringLiteral("E_J1939_DevID")};
        // The note is hidden only when the caller measured it; a zero height means no note exists.
        if (in.DevID_Note_Height > 0)
            out.J1939_Hidden.append(QStringLiteral("L_J1939_DevID_Note"));
        lastBottom = 160 + in.En_Peer_Height;
    } else {
        out.J1939_Shown = {{QStringLiteral("L_J1939_TO"), 58, 16},
                           {QStringLiteral("E_J1939_TO"), 55, 148},
                           {QStringLiteral("CB_J1939_En_Peer"), 92, 16},
                           {QStringLiteral("L_J1939_DevID"), 126, 16},
                           {QStringLiteral("E_J1939_DevID"), 123, 148}};
        out.J1939_Hidden = {QStringLiteral("L_J1939_SendType"), QStringLiteral("CB_J1939_SendType"),
                            QStringLiteral("L_J1939_SendTimer"),
                            QStringLiteral("E_J1939_SendTimer")};
        lastBottom = 123 + in.DevID_Height;
        if (in.DevID_Note_Height > 0) {
            // The note goes 4 pixels under the ID field and then ends the box.
            out.J1939_Shown.append({QStringLiteral("L_J1939_DevID_Note"), lastBottom + 4, 16});
            lastBottom += 4 + in.DevID_Note_Height;
        }
    }
    // Example: top 70 plus height 58 plus the 6-pixel gap puts this box at 134.
    out.GB_J1939 = Place_Box(out.GB_Select_Device.Bottom() + Box_Gap, in.J1939_Visible,
                             in.J1939_Height, lastBottom);

    out.GB_DeviceNet_Slave = Place_Box(out.GB_J1939.Bottom() + Box_Gap, in.DeviceNet_Slave_Visible,
                                       in.DeviceNet_Slave_Height, in.DeviceNet_Baud_Bottom);
    int y = out.GB_DeviceNet_Slave.Bottom();

    // With position 0 the Ethernet box is not shown and takes no space, so y stays at the
    // DeviceNet box's bottom.
    if (in.Device_Position == 0) {
        out.GB_Ethernet = {false, Box_Left, 0, in.Ethernet_Height};
    } else {
        out.GB_Ethernet = Place_Box(y + Box_Gap, in.Ethernet_Visible, in.Ethernet_Height,
                                    in.Ethernet_GAT4_Bottom);
        y = out.GB_Ethernet.Bottom();
    }

    // The buttons sit 13 pixels under the last box, and the window ends 54 pixels under it, which
    // leaves room for the 28-pixel buttons.
    out.Buttons_Top = y + 13;
    out.Client_Width = 312;
    out.Client_Height = y + 54;
    return out;
}
