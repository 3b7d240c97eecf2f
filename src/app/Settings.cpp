/*
 * Sets up the program's folders and reads and writes the XML settings file, all through the shared
 * state Shared. Set_Program_Folders must run first, since Settings_File_Path follows Data_Folder.
 * Read_Settings resets to defaults and then takes each value from the file; a file that fails to
 * load is marked, and Keep_Broken_Settings, run by Save_Setting before the file is replaced,
 * copies or moves it aside under a ".bad" name. Save_Setting checks that the configuration name
 * survives a round trip through XML before the atomic write.
 */
#include "app/Settings.h"

#include "app/UComon.h"
#include "configurations/ConfigFiles.h"
#include "configurations/XmlFile.h"
#include "language/ULanguage.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QXmlStreamWriter>

namespace {

QString User_Data_Folder;

QString Without_Trailing_Separator(const QString& path)
{
    QString dir = QDir::cleanPath(path);
    // "/opt/app/" becomes "/opt/app", while a lone "/" is kept by the size check.
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

} // namespace

void Set_User_Data_Folder(const QString& dir)
{
    // An empty dir turns the user data folder off, so Set_Program_Folders keeps data in the
    // program folder.
    User_Data_Folder = dir.isEmpty() ? QString() : Without_Trailing_Separator(dir);
}

bool Folder_Writable(const QString& dir)
{
    // QTemporaryFile removes its probe when it goes out of scope, so the test leaves no file
    // behind; opening fails in a folder that cannot be written.
    QTemporaryFile probe(Path_Join(dir, QStringLiteral(".sw38591-probe-XXXXXX")));
    return probe.open();
}

void Set_Program_Folders(const QString& programDir)
{
    const QString dir = Without_Trailing_Separator(programDir);
    Shared.Dir_Program = dir;
    Shared.Dir_Data = dir;
    // Data moves to the user folder only when one is set and the program folder cannot be written;
    // the language folder always stays with the program.
    if (!User_Data_Folder.isEmpty() && !Folder_Writable(dir)) {
        QDir().mkpath(User_Data_Folder); // a failure shows where a file is written
        Shared.Dir_Data = User_Data_Folder;
    }
    Shared.Dir_Master = Path_Join(Shared.Dir_Data, QStringLiteral("MASTER"));
    Shared.Dir_Projects = Path_Join(Shared.Dir_Data, QStringLiteral("PROJECTS"));
    Shared.Dir_Language = Path_Join(dir, QStringLiteral("LANGUAGE"));
    for (const QString& d : {Shared.Dir_Master, Shared.Dir_Projects, Shared.Dir_Language}) {
        // mkdir, not mkpath: the parent folder must already exist.
        if (!QFileInfo(d).isDir())
            QDir().mkdir(d); // a failure shows later, where the folder is needed
    }
}

QString Data_Folder_Notice()
{
    // The notice is given only when data went to another folder and no settings file exists there
    // yet, that is, on the first run with that folder.
    if (Shared.Dir_Data == Shared.Dir_Program || QFileInfo::exists(Settings_File_Path()))
        return {};
    return Msg(33) + QDir::toNativeSeparators(Shared.Dir_Data);
}

QString Data_Folder()
{
    // Before Set_Program_Folders runs, Dir_Data is empty and the program folder is used.
    return Shared.Dir_Data.isEmpty() ? Shared.Dir_Program : Shared.Dir_Data;
}

QString Settings_File_Path()
{
    return Path_Join(Data_Folder(), QStringLiteral("Tessaform.xml"));
}

void Set_Settings_Defaults()
{
    Shared.Conf_Name.clear();
    Shared.Conf_Dir.clear();
    Shared.Last_IP_Address = Default_IP_Address;
    Shared.Language_Name = QStringLiteral("English");
    Shared.Enable_Internet = false;
    Shared.Enable_Update = false;
    Shared.Enable_Jump_Field_Tables = false;
    Shared.Double_Click_Auto_Size = false;
}

namespace {

// A settings file that could not be read holds the user's last configuration and language:
// it is kept under another name before anything replaces it.
bool Broken_To_Keep = false;

} // namespace

void Read_Settings()
{
    Set_Settings_Defaults();
    Broken_To_Keep = false;
    const QString path = Settings_File_Path();
    // A missing file is no error: the defaults set above stay.
    if (!QFileInfo::exists(path))
        return;
    QDomDocument doc;
    try {
        doc = Load_Xml_File(path, Input_Kind::Settings);
    } catch (const App_Error&) {
        // Only a file that exists but fails to load is marked to be kept; the caller catches the
        // rethrown error.
        Broken_To_Keep = true;
        throw;
    }
    const QDomNode root = doc.firstChild();

    auto text = [&](const char* parent, const char* child, const QString& def) {
        const QDomElement p = root.firstChildElement(QString::fromLatin1(parent));
        const QDomElement c = p.firstChildElement(QString::fromLatin1(child));
        // A missing parent or child element gives the default, so a file written by an older build
        // still reads.
        return c.isNull() ? def : c.text();
    };
    auto flag = [&](const char* child) {
        // Only the exact text "1" turns a switch on; "0", "true", " 1" or a missing element all
        // read as off.
        return text("lastinternet", child, QString()) == QLatin1String("1");
    };

    Shared.Conf_Name = text("lastproj", "projectname", QString());
    Shared.Last_IP_Address = text("lastipadd", "ipaddress", Default_IP_Address);
    Shared.Language_Name = text("lastlang", "language", QStringLiteral("English"));
    Shared.Enable_Internet = flag("enable_internet");
    Shared.Enable_Update = flag("enable_update");
    Shared.Enable_Jump_Field_Tables = flag("enable_jump_field_tables");
    Shared.Double_Click_Auto_Size = flag("Double_Click_Auto_Size");
}

QByteArray Settings_Xml()
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    // No whitespace goes between elements and no XML declaration is written, so the root is the
    // document's first child and every text reads back exactly as written.
    w.setAutoFormatting(false);
    auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    w.writeStartElement(QStringLiteral("Conf_Settings"));
    w.writeStartElement(QStringLiteral("lastproj"));
    w.writeTextElement(QStringLiteral("projectname"), Shared.Conf_Name);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("lastipadd"));
    w.writeTextElement(QStringLiteral("ipaddress"), Shared.Last_IP_Address);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("lastlang"));
    w.writeTextElement(QStringLiteral("language"), Shared.Language_Name);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("lastinternet"));
    w.writeTextElement(QStringLiteral("enable_internet"), flag(Shared.Enable_Internet));
    w.writeTextElement(QStringLiteral("enable_update"), flag(Shared.Enable_Update));
    w.writeTextElement(QStringLiteral("enable_jump_field_tables"),
                       flag(Shared.Enable_Jump_Field_Tables));
    w.writeTextElement(QStringLiteral("Double_Click_Auto_Size"),
                       flag(Shared.Double_Click_Auto_Size));
    w.writeEndElement();
    w.writeEndElement();
    return out;
}

QString Keep_Broken_Settings()
{
    const QString path = Settings_File_Path();
    if (!Broken_To_Keep || !QFileInfo::exists(path)) {
        Broken_To_Keep = false;
        return {};
    }
    // An earlier kept file is never overwritten.
    QString kept = path + QStringLiteral(".bad");
    // For a settings path P the names tried are P.bad, P.bad2, P.bad3 and so on; a dangling
    // symbolic link counts as taken although exists() is false for it.
    for (int n = 2; QFileInfo::exists(kept) || QFileInfo(kept).isSymLink(); ++n)
        kept = path + QStringLiteral(".bad") + QString::number(n);
    QFile in(path);
    if (in.size() > Input_Size_Limit(Input_Kind::Settings)) {
        // Too large to copy through memory: moved aside whole, and a new file is written.
        const Folder_Lock writing(QFileInfo(path).absolutePath(), Folder_Lock::Exclusive);
        if (!in.rename(kept))
            throw App_Error(QStringLiteral("Cannot write the file %1: %2")
                                .arg(QDir::toNativeSeparators(kept), in.errorString()));
        Broken_To_Keep = false;
        return kept;
    }
    if (!in.open(QIODevice::ReadOnly))
        throw App_Error(QStringLiteral("Cannot read the file %1: %2")
                            .arg(QDir::toNativeSeparators(path), in.errorString()));
    const QByteArray data = in.readAll();
    // The flag is cleared only after the copy is written, so a failed write throws and leaves the
    // file marked for the next save.
    Write_File_Atomic(kept, data);
    Broken_To_Keep = false;
    return kept;
}

void Save_Setting()
{
    const QByteArray xml = Settings_Xml();
    // The next start must open the configuration that was active, not one whose name the file
    // changed on its way (a control character dropped, CR LF read back as LF).
    if (!Is_Xml_Storable(Shared.Conf_Name))
        throw App_Error(Msg(31) + Shared.Conf_Name);
    // The text just made is parsed back and its project name compared, catching any change that
    // Is_Xml_Storable lets through.
    const QDomNode root = Parse_Xml_Bytes(xml, Settings_File_Path()).firstChild();
    if (root.firstChildElement(QStringLiteral("lastproj"))
            .firstChildElement(QStringLiteral("projectname"))
            .text() != Shared.Conf_Name)
        throw App_Error(Msg(31) + Shared.Conf_Name);
    // Runs before the new file replaces the old one, so a broken file is set aside first; the name
    // it returns is not needed here.
    Keep_Broken_Settings();
    Write_File_Atomic(Settings_File_Path(), xml);
}

bool Restore_Configuration()
{
    const QString dir = Path_Join(Shared.Dir_Projects, Shared.Conf_Name);
    // An unsafe name is kept for the settings file but never used as a path.
    if (!Shared.Conf_Name.isEmpty() && !Is_Unsafe_Path_Name(Shared.Conf_Name) &&
        QFileInfo(dir).isDir()) {
        Shared.Conf_Dir = dir;
        return true;
    }
    Shared.Conf_Dir.clear();
    return false;
}
