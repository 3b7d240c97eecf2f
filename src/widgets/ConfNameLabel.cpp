/*
 * Shows which configuration a window works on and refreshes it on each showing. A folder set
 * through Set_Conf_Dir wins over Shared.Conf_Dir. The name shown is Shared.Conf_Name, or else the
 * folder's last component.
 */
#include "widgets/ConfNameLabel.h"

#include "app/UComon.h"
#include "language/ULanguage.h"

#include <QDir>
#include <QFileInfo>

namespace {
constexpr int Configuration = 252;
}

Conf_Name_Label::Conf_Name_Label(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("L_Conf_Name"));
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void Conf_Name_Label::Set_Conf_Dir(const QString& confDir)
{
    m_confDir = confDir;
    Refresh();
}

void Conf_Name_Label::Refresh()
{
    const QString dir = m_confDir.isEmpty() ? Shared.Conf_Dir : m_confDir;
    // Example: the folder "C:/conf/Truck 7/" gives "Truck 7", since cleanPath drops the trailing
    // slash before fileName takes the last part.
    const QString name = !m_confDir.isEmpty() || Shared.Conf_Name.isEmpty()
                             ? QFileInfo(QDir::cleanPath(dir)).fileName()
                             : Shared.Conf_Name;
    QString text = name.isEmpty() ? QString() : Msg(Configuration) + name;
    // A window of fixed layout gives the label its room; a long name is cut there, whole in the
    // tooltip.
    if (maximumWidth() < QWIDGETSIZE_MAX)
        text = fontMetrics().elidedText(text, Qt::ElideMiddle, maximumWidth());
    setText(text);
    // No tooltip without a folder.
    setToolTip(dir.isEmpty()
                   ? QString()
                   : Msg(Configuration) + name + QLatin1Char('\n') + QDir::toNativeSeparators(dir));
}

void Conf_Name_Label::showEvent(QShowEvent* event)
{
    // Refreshed before the base showEvent, so the first paint already has the current name.
    Refresh();
    QLabel::showEvent(event);
}
