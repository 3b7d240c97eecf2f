/*
 * Tests the configuration-folder functions against real folders: name rules and their refusal
 * texts, creating, listing, searching, sorting, duplicating, renaming, deleting to the trash, and
 * activating a configuration. Before each test function and each data row, init() replaces the
 * Program_Folder, points the global Shared.Dir_Projects at its PROJECTS folder, deactivates any
 * configuration, and redirects HOME and XDG_DATA_HOME into that folder so the trash stays inside
 * it. Refusal tests snapshot the folder with Tree() before and after the call. This proves that a
 * refused name leaves nothing behind on disk and leaves the Shared paths as they were.
 */
#include "app/UComon.h"
#include "configurations/ConfigFolders.h"
#include "language/ULanguage.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

class Tst_ConfigFolders final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before all tests, so that Msg and Default_Msg return the built-in texts that the
    // comparisons below expect.
    void initTestCase() { Load_Default_Language(); }
    // QtTest calls this before every test function and before each of its data rows, so each row
    // starts from an empty PROJECTS folder and no active configuration.
    void init()
    {
        // Dropping the previous unique_ptr frees the previous test's folder object before the new
        // one takes its place.
        m_folder.reset(new Program_Folder);
        // Shared is global state read by the functions under test, so every test must reset it
        // here.
        Shared.Dir_Projects = m_folder->file(QStringLiteral("PROJECTS"));
        QDir().mkdir(Shared.Dir_Projects);
        Activate_Configuration(QString());
        // The trash of this test's own home, on the same file system as its folders.
        QDir().mkpath(m_folder->file(QStringLiteral("home/.local/share")));
        // QFile::encodeName converts the path to the local 8-bit file-name encoding, which is what
        // environment variables hold.
        qputenv("HOME", QFile::encodeName(m_folder->file(QStringLiteral("home"))));
        // The freedesktop trash lives under $XDG_DATA_HOME/Trash, which is where the delete tests
        // later read the moved files.
        qputenv("XDG_DATA_HOME",
                QFile::encodeName(m_folder->file(QStringLiteral("home/.local/share"))));
    }

    // A name refused for its length says the limit; one at the limit is made.
    void too_long_name_says_the_limit()
    {
        const QString longest(Configuration_Name_Limit, QChar(0x4E2D)); // three bytes in UTF-8
        // One character past the limit.
        QCOMPARE(Create_Configuration_Folder(Shared.Dir_Projects, longest + QLatin1Char('x')),
                 Name_Too_Long);
        // The refusal text places the limit between two message parts, Msg(Name_Too_Long) and the
        // one after it; the test expects the limit to read "64".
        QCOMPARE(Refusal_Text(Name_Too_Long, Shared.Dir_Projects),
                 Msg(Name_Too_Long) + "64" + Msg(Name_Too_Long + 1));
        // Checks the built-in English wording itself, independent of the loaded language.
        QCOMPARE(Default_Msg(Name_Too_Long) + "64" + Default_Msg(Name_Too_Long + 1),
                 QStringLiteral("Error! Name project is not valid: it may have at most 64 characters"));
        QCOMPARE(Create_Configuration_Folder(Shared.Dir_Projects, longest), 0);
        QVERIFY(QFileInfo(Path_Join(Shared.Dir_Projects, longest)).isDir());
    }

    // Each row pairs a name with the refusal code Create_Configuration_Folder must return.
    void create_refuses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("message");
        QTest::newRow("empty") << QString() << 107;
        // create_refuses makes "Old" before the call, so this row collides with an existing
        // folder.
        QTest::newRow("existing") << QStringLiteral("Old") << 106;
        // The slash is refused as a forbidden character, so no path outside PROJECTS is ever
        // formed; create_refuses checks the parent folder did not change.
        QTest::newRow("slash") << QStringLiteral("../escape") << Name_Forbidden_Character;
        QTest::newRow("backslash") << QStringLiteral("a\\b") << Name_Forbidden_Character;
        // "." and ".." both end in a dot, so the trailing-dot rule catches them rather than a
        // separate rule.
        QTest::newRow("dot") << QStringLiteral(".") << Name_Trailing_Blank_Or_Dot;
        QTest::newRow("dot dot") << QStringLiteral("..") << Name_Trailing_Blank_Or_Dot;
        // A NUL embedded inside the QString; the row name cannot show it.
        QTest::newRow("nul") << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd") << 105;
        QTest::newRow("too long") << QString(300, QLatin1Char('x')) << Name_Too_Long;
        QTest::newRow("one above the limit")
            << QString(Configuration_Name_Limit + 1, QLatin1Char('x')) << Name_Too_Long;
        // Names Windows cannot hold are refused here too, so that a configuration can be
        // copied to any PC.
        for (const char* name : {"CON", "con", "Prn", "AUX", "NUL", "COM1", "com9", "LPT1",
                                 "LPT9", "NUL.txt", "con.tar.gz", "AUX .xml", "lpt5 "}) {
            // A reserved name that ends in a blank, such as "lpt5 ", must report the
            // trailing-blank rule rather than the device rule. "AUX .xml" has its blank before the
            // extension and still counts as a device name.
            const int rule = QString::fromLatin1(name).endsWith(QLatin1Char(' '))
                ? Name_Trailing_Blank_Or_Dot
                : Name_Reserved_Device;
            // addRow formats the name into the row tag, so a failure shows which name broke.
            QTest::addRow("reserved %s", name) << QString::fromLatin1(name) << rule;
        }
        // A QByteArray built from the literal stops at its terminating NUL, so the loop yields
        // exactly the seven characters shown.
        for (const char c : QByteArray("<>:\"|?*"))
            QTest::addRow("character %c", c)
                << QStringLiteral("Line") + QLatin1Char(c) + QStringLiteral("1")
                << Name_Forbidden_Character;
        QTest::newRow("trailing blank") << QStringLiteral("Line 1 ") << Name_Trailing_Blank_Or_Dot;
        QTest::newRow("trailing dot") << QStringLiteral("Line 1.") << Name_Trailing_Blank_Or_Dot;
        QTest::newRow("leading blank") << QStringLiteral(" Line 1") << Name_Leading_Blank;
        // Names the settings file could not give back as they are.
        QTest::newRow("control character") << QStringLiteral("A\x01" "B") << 105;
        QTest::newRow("carriage return") << QStringLiteral("A\rB") << 105;
        QTest::newRow("line feed") << QStringLiteral("A\nB") << 105;
        // An unpaired high surrogate is not valid UTF-16, so the name could not be written back as
        // it is.
        QTest::newRow("lone surrogate") << QStringLiteral("A") + QChar(0xD800) << 105;
    }
    // Runs once per row of create_refuses_data.
    void create_refuses()
    {
        QFETCH(QString, name);
        QFETCH(int, message);
        // The folder is new for each row, so this mkdir always succeeds and gives the "existing"
        // row its collision.
        QDir(Shared.Dir_Projects).mkdir(QStringLiteral("Old"));
        // Snapshot of the level above PROJECTS, to catch anything made outside it, for instance by
        // "../escape".
        const QStringList before =
            QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        QCOMPARE(Create_Configuration_Folder(Shared.Dir_Projects, name), message);

        // Whatever the refusal, PROJECTS must still hold only "Old".
        QCOMPARE(QDir(Shared.Dir_Projects).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Old")});
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        // The "existing" refusal must not add a bin folder to the folder that was already there.
        QVERIFY(!QFileInfo::exists(m_folder->file(QStringLiteral("PROJECTS/Old/bin"))));
    }

    // Near misses of the rules are ordinary names.
    void create_takes_names_that_travel_data()
    {
        QTest::addColumn<QString>("name");
        // Near misses: COM10 and LPT0 lie outside the numbered device names, CONSOLE and NULL only
        // begin with one, "AUX2.1" has a digit before the dot, and "x#y&z" uses characters not on
        // the forbidden list.
        for (const char* name : {"COM10", "LPT0", "CONSOLE", "Con-1", "NULL", "AUX2.1",
                                 "Line 1.2", "a.b", "Ölpumpe (2)", "x#y&z"})
            QTest::addRow("%s", name) << QString::fromUtf8(name);
        // Exactly Configuration_Name_Limit characters is still accepted.
        QTest::newRow("at the limit") << QString(Configuration_Name_Limit, QLatin1Char('x'));
    }
    void create_takes_names_that_travel()
    {
        QFETCH(QString, name);
        // A return of 0 means the folder was made.
        QCOMPARE(Create_Configuration_Folder(Shared.Dir_Projects, name), 0);
        QVERIFY(QFileInfo(Path_Join(Shared.Dir_Projects, name)).isDir());
    }

    // Each refusal names its rule; the limit is said with its number.
    void refusal_texts_name_the_rule()
    {
        // Loads the built-in texts again before reading them.
        Load_Default_Language();
        // The reserved-device message lists the names, up to LPT9.
        QVERIFY(Msg(Name_Reserved_Device).contains(QLatin1String("LPT9")));
        QVERIFY(Msg(Name_Forbidden_Character).contains(QLatin1String("< > : \" / \\ | ? *")));
        QCOMPARE(Refusal_Text(Name_Too_Long, QString()),
                 QStringLiteral("Error! Name project is not valid: it may have at most 64 "
                                "characters"));
    }

    // Each row gives the existing names, the name being copied, and the copy name that should be
    // proposed.
    void proposed_copy_name_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("first copy") << QStringList{"Plant"} << "Plant" << "Plant (2)";
        // "plant (2)" in lower case still counts as taken, so the case-insensitive check skips to
        // (3), which is also taken, and proposes (4).
        QTest::newRow("next free") << QStringList{"Plant", "plant (2)", "Plant (3)"} << "Plant"
                                   << "Plant (4)";
        // The "(2)" suffix of the source is treated as a copy number, so the copy becomes "Plant
        // (3)", not "Plant (2) (2)".
        QTest::newRow("copy of a copy") << QStringList{"Plant", "Plant (2)"} << "Plant (2)"
                                        << "Plant (3)";
        // A bracket holding no number is part of the base name, so " (2)" is appended after it.
        QTest::newRow("brackets without number") << QStringList{"A (x)"} << "A (x)"
                                                 << "A (x) (2)";
        const QString longest(Configuration_Name_Limit, QLatin1Char('y'));
        // With a name already at the limit, the base is cut by four characters so that " (2)"
        // fits: (limit - 4) + 4 = limit.
        QTest::newRow("at the limit") << QStringList{longest} << longest
                                      << QString(Configuration_Name_Limit - 4, QLatin1Char('y'))
                + QStringLiteral(" (2)");
    }
    void proposed_copy_name()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, from);
        QFETCH(QString, proposed);
        QCOMPARE(Proposed_Copy_Name(existing, from), proposed);
        // Every proposal must itself pass the portable name rules, where 0 means no rule is
        // broken.
        QCOMPARE(Portable_Name_Rule(proposed), 0);
    }

    void create_existing_in_other_case_follows_the_file_system()
    {
        QDir(Shared.Dir_Projects).mkdir(QStringLiteral("Line 1"));
        // Probing for the other spelling reveals whether this file system ignores letter case.
        const bool ignoresCase =
            QFileInfo(m_folder->file(QStringLiteral("PROJECTS/LINE 1"))).isDir();
        QCOMPARE(Create_Configuration_Folder(Shared.Dir_Projects, QStringLiteral("LINE 1")),
                 ignoresCase ? 106 : 0);
    }

    void create_makes_the_folder_with_bin_and_activate_sets_the_paths()
    {
        QCOMPARE(Create_Configuration_Folder(Shared.Dir_Projects, QStringLiteral("Line 1")), 0);
        QVERIFY(QFileInfo(m_folder->file(QStringLiteral("PROJECTS/Line 1/bin"))).isDir());
        // A newly made configuration holds only an empty bin folder.
        QCOMPARE(QDir(m_folder->file(QStringLiteral("PROJECTS/Line 1/bin"))).isEmpty(), true);

        // Activating sets the name, the folder and each settings-file path in Shared from
        // Shared.Dir_Projects.
        QVERIFY(Activate_Configuration(QStringLiteral("Line 1")));
        const QString dir = Shared.Dir_Projects + QStringLiteral("/Line 1");
        QCOMPARE(Shared.Conf_Name, QStringLiteral("Line 1"));
        QCOMPARE(Shared.Conf_Dir, dir);
        QCOMPARE(Shared.File_ParGen, dir + QStringLiteral("/ParGen.xml"));
        QCOMPARE(Shared.File_Receive_Frame, dir + QStringLiteral("/Receive_Frame.xml"));
        QCOMPARE(Shared.File_Send_Frame, dir + QStringLiteral("/Send_Frame.xml"));
        QCOMPARE(Active_Configuration_Name(), QStringLiteral("Line 1"));

        // Deactivating returns false and clears both the folder and the active name.
        QVERIFY(!Activate_Configuration(QString()));
        QVERIFY(Shared.Conf_Dir.isEmpty());
        QVERIFY(Active_Configuration_Name().isEmpty());
    }

    void listing_holds_folders_only()
    {
        QDir projects(Shared.Dir_Projects);
        projects.mkdir(QStringLiteral("Alpha"));
        projects.mkdir(QStringLiteral("PLANT"));
        // Hidden folders and plain files are both left out of the list.
        projects.mkdir(QStringLiteral(".hidden"));
        m_folder->write(QStringLiteral("PROJECTS/notes.txt"), "x");
        m_folder->write(QStringLiteral("PROJECTS/Beta.xml"), "x");
        QStringList names = Configuration_Folders(Shared.Dir_Projects);
        // The listing order is not part of the contract, so it is sorted before comparing.
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("Alpha"), QStringLiteral("PLANT")}));
        // A projects folder that does not exist gives an empty list, not an error.
        QVERIFY(Configuration_Folders(m_folder->file(QStringLiteral("missing"))).isEmpty());
    }

    // A link that leads outside PROJECTS would let a "configuration" be written anywhere.
    void listing_leaves_out_links_leading_outside()
    {
#ifdef Q_OS_WIN
        // QSKIP ends the test here, so the links below are made only where real symbolic links
        // exist.
        QSKIP("QFile::link makes a shortcut file on Windows, not a link");
#endif
        QDir projects(Shared.Dir_Projects);
        projects.mkdir(QStringLiteral("Alpha"));
        QDir().mkdir(m_folder->file(QStringLiteral("elsewhere")));
        // "Out" points to a folder beside PROJECTS and "Root" to the file-system root; "Same" is a
        // relative link to a folder inside PROJECTS.
        QVERIFY(QFile::link(m_folder->file(QStringLiteral("elsewhere")),
                            m_folder->file(QStringLiteral("PROJECTS/Out"))));
        QVERIFY(QFile::link(QStringLiteral("/"), m_folder->file(QStringLiteral("PROJECTS/Root"))));
        QVERIFY(QFile::link(QStringLiteral("Alpha"), m_folder->file(QStringLiteral("PROJECTS/Same"))));
        QStringList names = Configuration_Folders(Shared.Dir_Projects);
        names.sort();
        // Of the three links, only "Same" stays, because its target lies inside PROJECTS.
        QCOMPARE(names, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Same")}));
    }

    void create_without_projects_folder_names_it()
    {
        const QString missing = m_folder->file(QStringLiteral("GONE"));
        // The projects folder itself is missing, which is a refusal of its own.
        const int refusal = Create_Configuration_Folder(missing, QStringLiteral("Line 1"));
        QCOMPARE(refusal, Missing_Projects_Folder);
        // The refusal must not create the missing projects folder.
        QVERIFY(!QFileInfo::exists(missing));
        const QString text = Refusal_Text(refusal, missing);
        // This refusal's text ends with the folder, converted to the platform's separators.
        QVERIFY2(text.startsWith(Msg(Missing_Projects_Folder))
                     && text.endsWith(QDir::toNativeSeparators(missing)),
                 qPrintable(text));
        // Other refusals do not append the folder, even when one is given.
        QCOMPARE(Refusal_Text(105, missing), Msg(105));
    }

    // The exact name wins over one in other letter case, wherever it stands.
    void search_prefers_the_exact_name_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        // The exact "plant" at index 1 wins over the earlier "PLANT".
        QTest::newRow("exact after other case")
            << QStringList{"PLANT", "plant"} << QStringLiteral("plant") << 1;
        QTest::newRow("exact before other case")
            << QStringList{"plant", "PLANT"} << QStringLiteral("plant") << 0;
        // With no exact match, the match in other letter case is returned.
        QTest::newRow("other case only") << QStringList{"Alpha", "PLANT"} << QStringLiteral("plant") << 1;
        // No match returns -1.
        QTest::newRow("none") << QStringList{"Alpha"} << QStringLiteral("plant") << -1;
    }
    void search_prefers_the_exact_name()
    {
        QFETCH(QStringList, list);
        QFETCH(QString, name);
        QFETCH(int, index);
        QCOMPARE(Search_Configuration(list, name), index);
    }

    void search_ignores_the_case_of_a_to_z_only_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::newRow("other case") << QStringLiteral("plant") << 1;
        QTest::newRow("exact") << QStringLiteral("Alpha") << 0;
        // "ALPHA" matches both "Alpha" (0) and "alpha" (2); the first one found wins.
        QTest::newRow("first of two") << QStringLiteral("ALPHA") << 0;
        // Only A to Z are folded, so "ÉTÉ" does not match "été".
        QTest::newRow("accented letters keep their case") << QStringLiteral("ÉTÉ") << -1;
        // The whole name must match; a prefix is not enough.
        QTest::newRow("prefix only") << QStringLiteral("Alp") << -1;
        QTest::newRow("empty") << QString() << -1;
    }
    void search_ignores_the_case_of_a_to_z_only()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        // The two spellings of "alpha" are at indexes 0 and 2, so ties between them can be
        // checked.
        const QStringList list{QStringLiteral("Alpha"), QStringLiteral("PLANT"),
                               QStringLiteral("alpha"), QStringLiteral("été")};
        QCOMPARE(Search_Name_Ignoring_Case(list, name), index);
    }


    void sorting_ignores_case_and_keeps_a_fixed_order()
    {
        QStringList names{"beta", "Line 2", "ALPHA", "plant", "Alpha", "PLANT", "line 10"};
        Sort_Configuration_Names(names);
        QCOMPARE(names, (QStringList{"ALPHA", "Alpha", "beta", "line 10", "Line 2", "PLANT",
                                     "plant"}));
    }

    // The copy holds the settings and frames, with an empty bin; what belongs to the device the
    // configuration was sent to, and the program's hidden work files, stay behind.
    void duplicate_copies_the_configuration_without_images_firmware_and_record()
    {
        m_folder->write(QStringLiteral("PROJECTS/Plant/ParGen.xml"), "<Par_Gen/>");
        m_folder->write(QStringLiteral("PROJECTS/Plant/Receive_Frame.xml"), "<R/>");
        m_folder->write(QStringLiteral("PROJECTS/Plant/notes/wiring.txt"), "pins");
        // An image in bin must stay behind; the copy's bin appears empty in the expected tree.
        m_folder->write(QStringLiteral("PROJECTS/Plant/bin/bank1.bin"), "b1");
        // Neither this file nor the next one appears in the copy.
        m_folder->write(QStringLiteral("PROJECTS/Plant/New_sx38591.sx"), "S0");
        m_folder->write(QStringLiteral("PROJECTS/Plant/update-log.csv"), "log");
        // A hidden temporary file is not copied.
        m_folder->write(QStringLiteral("PROJECTS/Plant/.ParGen.xml.tmp"), "half");
        // Target of the link below, to show the copy does not take in what a link leads to.
        m_folder->write(QStringLiteral("elsewhere/secret.txt"), "x");
#ifndef Q_OS_WIN // there QFile::link makes a shortcut file, which is copied as any file
        QVERIFY(QFile::link(m_folder->file(QStringLiteral("elsewhere")),
                            m_folder->file(QStringLiteral("PROJECTS/Plant/link"))));
#endif

        QCOMPARE(Duplicate_Configuration(Shared.Dir_Projects, QStringLiteral("Plant"),
                                         QStringLiteral("Plant 2")),
                 0);
        // The copied tree holds exactly these entries, with no link and nothing from "elsewhere".
        QCOMPARE(Tree(QStringLiteral("PROJECTS/Plant 2")),
                 (QStringList{"ParGen.xml", "Receive_Frame.xml", "bin/", "notes/",
                              "notes/wiring.txt"}));
        QCOMPARE(m_folder->read(QStringLiteral("PROJECTS/Plant 2/ParGen.xml")),
                 QByteArray("<Par_Gen/>"));
        QCOMPARE(m_folder->read(QStringLiteral("PROJECTS/Plant 2/notes/wiring.txt")),
                 QByteArray("pins"));
        // The original is untouched and no temporary folder is left.
        QCOMPARE(m_folder->read(QStringLiteral("PROJECTS/Plant/bin/bank1.bin")), QByteArray("b1"));
        // Hidden entries are listed, so a temporary copy folder left in PROJECTS would fail this.
        QCOMPARE(QDir(Shared.Dir_Projects)
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"Plant", "Plant 2"}));
    }

    // What duplicates killed part-way left goes at the next duplicate; a copy still being made
    // (its lock held) and hidden folders the program did not make stay.
    void duplicate_removes_what_killed_duplicates_left()
    {
        m_folder->write(QStringLiteral("PROJECTS/Plant/ParGen.xml"), "<Par_Gen/>");
        const QDir projects(Shared.Dir_Projects);
        // Named as a duplicate names its folder; killed before it had its lock.
        QTemporaryDir early(projects.filePath(QStringLiteral(".copy-XXXXXX")));
        early.setAutoRemove(false);
        // dirName() returns the generated folder name, which is only known at run time.
        m_folder->write(QStringLiteral("PROJECTS/") + QDir(early.path()).dirName() +
                            QStringLiteral("/ParGen.xml"),
                        "half");
        // Killed while it wrote its lock.
        m_folder->write(QStringLiteral("PROJECTS/.copy-dead02/notes.txt"), "half");
        // An empty lock file names no owner process.
        m_folder->write(QStringLiteral("PROJECTS/.copy-dead02.lock"), "");
        // Killed after the copy was in place, before the lock went.
        m_folder->write(QStringLiteral("PROJECTS/.copy-gone03.lock"), "2147483646\nsw38591\n\n");
        // Another duplicate, still copying.
        m_folder->write(QStringLiteral("PROJECTS/.copy-live04/ParGen.xml"), "half");
        // This process holds the lock for as long as "live" exists. The program must treat this
        // copy as still in progress and leave it alone.
        QLockFile live(projects.filePath(QStringLiteral(".copy-live04.lock")));
        // A timeout of 0 tries once without waiting.
        QVERIFY(live.tryLock(0));
        // Unlike the others, ".copy-mine" has neither a six-character suffix nor a lock file, and
        // the test expects it to survive.
        m_folder->write(QStringLiteral("PROJECTS/.copy-mine/keep.txt"), "the user's");

        QCOMPARE(Duplicate_Configuration(Shared.Dir_Projects, QStringLiteral("Plant"),
                                         QStringLiteral("Plant 2")),
                 0);
        // The leftover folders and locks are gone; the live copy, its lock, the user's folder and
        // the new copy remain.
        QCOMPARE(projects.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                    QDir::Name),
                 (QStringList{".copy-live04", ".copy-live04.lock", ".copy-mine", "Plant",
                              "Plant 2"}));
        // The live copy's half-written file is left untouched.
        QCOMPARE(m_folder->read(QStringLiteral("PROJECTS/.copy-live04/ParGen.xml")),
                 QByteArray("half"));
    }

    void duplicate_and_rename_refuse_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("message");
        // Every refusal is checked for both operations, and the op name goes into the row tag.
        for (const bool rename : {false, true}) {
            const char* op = rename ? "rename" : "duplicate";
            QTest::addRow("%s: empty", op) << rename << QString() << 107;
            QTest::addRow("%s: existing", op) << rename << QStringLiteral("Other") << 106;
            QTest::addRow("%s: separator", op) << rename << QStringLiteral("../Out")
                                               << Name_Forbidden_Character;
            QTest::addRow("%s: dot dot", op) << rename << QStringLiteral("..")
                                             << Name_Trailing_Blank_Or_Dot;
            QTest::addRow("%s: line feed", op) << rename << QStringLiteral("A\nB") << 105;
            QTest::addRow("%s: reserved", op) << rename << QStringLiteral("com3.bak")
                                              << Name_Reserved_Device;
            QTest::addRow("%s: too long", op) << rename << QString(300, QLatin1Char('x'))
                                              << Name_Too_Long;
        }
    }
    void duplicate_and_rename_refuse()
    {
        QFETCH(bool, rename);
        QFETCH(QString, name);
        QFETCH(int, message);
        m_folder->write(QStringLiteral("PROJECTS/Plant/ParGen.xml"), "<Par_Gen/>");
        QDir().mkdir(m_folder->file(QStringLiteral("PROJECTS/Other")));
        // Plant is active so the test can prove a refusal leaves it active.
        Activate_Configuration(QStringLiteral("Plant"));
        // Snapshot of the whole test folder, with the home tree left out.
        const QStringList before = Tree(QString());

        const int refusal =
            rename ? Rename_Configuration(Shared.Dir_Projects, QStringLiteral("Plant"), name)
                   : Duplicate_Configuration(Shared.Dir_Projects, QStringLiteral("Plant"), name);
        QCOMPARE(refusal, message);
        // A refused operation changes nothing on disk.
        QCOMPARE(Tree(QString()), before);
        QCOMPARE(Shared.Conf_Name, QStringLiteral("Plant"));
    }

    // A missing source is not a refusal code; both operations throw App_Error.
    void duplicate_or_rename_of_a_missing_configuration_names_its_folder()
    {
        const QString missing = Path_Join(Shared.Dir_Projects, QStringLiteral("Gone"));
        for (const bool rename : {false, true}) {
            try {
                // Both branches return int, so the conditional expression serves as a statement
                // here.
                rename ? Rename_Configuration(Shared.Dir_Projects, QStringLiteral("Gone"),
                                              QStringLiteral("New"))
                       : Duplicate_Configuration(Shared.Dir_Projects, QStringLiteral("Gone"),
                                                 QStringLiteral("New"));
                // Reached only if neither operation threw.
                QFAIL("no error");
            } catch (const App_Error& e) {
                // The error text is message 111 followed by the missing folder in native form.
                QCOMPARE(e.text(), Msg(111) + QDir::toNativeSeparators(missing));
            }
        }
        // Neither operation created the target folder.
        QVERIFY(!QFileInfo::exists(Path_Join(Shared.Dir_Projects, QStringLiteral("New"))));
    }

    // The active configuration stays active under its new name, and the settings follow.
    void rename_keeps_the_active_configuration_active_data()
    {
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("expected");
        QTest::newRow("renamed one active") << QStringLiteral("Plant") << QStringLiteral("Line 7");
        QTest::newRow("other one active") << QStringLiteral("Other") << QStringLiteral("Other");
        // With nothing active before the rename, nothing is active after it.
        QTest::newRow("none active") << QString() << QString();
    }
    void rename_keeps_the_active_configuration_active()
    {
        QFETCH(QString, active);
        QFETCH(QString, expected);
        m_folder->write(QStringLiteral("PROJECTS/Plant/ParGen.xml"), "<Par_Gen/>");
        QDir().mkdir(m_folder->file(QStringLiteral("PROJECTS/Other")));
        // An empty name leaves no configuration active.
        Activate_Configuration(active);

        QCOMPARE(Rename_Configuration(Shared.Dir_Projects, QStringLiteral("Plant"),
                                      QStringLiteral("Line 7")),
                 0);
        QCOMPARE(m_folder->read(QStringLiteral("PROJECTS/Line 7/ParGen.xml")),
                 QByteArray("<Par_Gen/>"));
        QVERIFY(!QFileInfo::exists(m_folder->file(QStringLiteral("PROJECTS/Plant"))));
        QCOMPARE(Shared.Conf_Name, expected);
        // Conf_Dir is empty when no configuration is active.
        QCOMPARE(Shared.Conf_Dir,
                 expected.isEmpty() ? QString() : Path_Join(Shared.Dir_Projects, expected));
        // The settings-file path must be rebuilt from the new Conf_Dir rather than keep the old
        // folder.
        QCOMPARE(Shared.File_ParGen, Path_Join(Shared.Conf_Dir, QStringLiteral("ParGen.xml")));
    }

    // On a file system that tells letter cases apart, PLANT is another name; where it ignores
    // them, PLANT is the same folder: a copy is refused, a rename changes the case.
    void names_in_other_case_follow_the_file_system()
    {
        QDir().mkdir(m_folder->file(QStringLiteral("PROJECTS/Plant")));
        const bool ignoresCase = QFileInfo(m_folder->file(QStringLiteral("PROJECTS/PLANT"))).isDir();
        QCOMPARE(Duplicate_Configuration(Shared.Dir_Projects, QStringLiteral("Plant"),
                                         QStringLiteral("PLANT")),
                 ignoresCase ? 106 : 0);
        if (!ignoresCase) {
            // On a case-sensitive file system the rename to "plant" succeeds. Renaming "plant" to
            // "PLANT" then collides with the copy made just above.
            QCOMPARE(Rename_Configuration(Shared.Dir_Projects, QStringLiteral("Plant"),
                                          QStringLiteral("plant")),
                     0);
            QCOMPARE(Rename_Configuration(Shared.Dir_Projects, QStringLiteral("plant"),
                                          QStringLiteral("PLANT")),
                     106);
        } else {
            // QSKIP leaves the test before the case-only rename.
            if (Under_Wine())
                QSKIP("Wine's MoveFileEx reports success on a rename that only changes letter "
                      "case, but keeps the old name");
            // A rename that only changes letter case is accepted where case is ignored.
            QCOMPARE(Rename_Configuration(Shared.Dir_Projects, QStringLiteral("Plant"),
                                          QStringLiteral("PLANT")),
                     0);
        }
        QStringList names = Configuration_Folders(Shared.Dir_Projects);
        Sort_Configuration_Names(names);
        // The case-sensitive result holds the copy "PLANT" and the renamed "plant", with upper
        // case first.
        QCOMPARE(names, ignoresCase ? QStringList{"PLANT"} : QStringList({"PLANT", "plant"}));
    }

    void delete_moves_to_the_trash_and_closes_the_active_one_data()
    {
        QTest::addColumn<bool>("activeOne");
        QTest::newRow("active") << true;
        QTest::newRow("not active") << false;
    }
    void delete_moves_to_the_trash_and_closes_the_active_one()
    {
        QFETCH(bool, activeOne);
        m_folder->write(QStringLiteral("PROJECTS/Plant/ParGen.xml"), "<Par_Gen/>");
        QDir().mkdir(m_folder->file(QStringLiteral("PROJECTS/Other")));
        // The folder set-up runs before the skip below, so the skip sees the same state as the
        // test.
        Activate_Configuration(activeOne ? QStringLiteral("Plant") : QStringLiteral("Other"));
        if (Under_Wine())
            QSKIP("Wine's recycle bin is a stub: nothing can be moved to it");

        // With the default arguments, deleting moves the folder to the trash and returns true.
        QVERIFY(Delete_Configuration(Shared.Dir_Projects, QStringLiteral("Plant")));
        QCOMPARE(Configuration_Folders(Shared.Dir_Projects), QStringList{"Other"});
#ifndef Q_OS_WIN // the recycle bin has no folder of its own to look into
        // Files in the freedesktop trash land under Trash/files with their own name.
        QCOMPARE(m_folder->read(QStringLiteral("home/.local/share/Trash/files/Plant/ParGen.xml")),
                 QByteArray("<Par_Gen/>"));
#endif
        // Deleting the active configuration deactivates it; deleting another one leaves the active
        // one as it was.
        QCOMPARE(Shared.Conf_Name, activeOne ? QString() : QStringLiteral("Other"));
        QCOMPARE(Shared.Conf_Dir.isEmpty(), activeOne);
    }

    // A link goes, never what it leads to: in the trash and when removed at once.
    void delete_spares_what_a_link_leads_to_data()
    {
        QTest::addColumn<bool>("toTrash");
        QTest::newRow("to the trash") << true;
        QTest::newRow("removed") << false;
    }
    void delete_spares_what_a_link_leads_to()
    {
#ifdef Q_OS_WIN
        QSKIP("QFile::link makes a shortcut file on Windows, not a link");
#endif
        QFETCH(bool, toTrash);
        m_folder->write(QStringLiteral("PROJECTS/Alpha/ParGen.xml"), "<Par_Gen/>");
        // "Same" is a relative link to Alpha inside PROJECTS, so the listing treats it as a
        // configuration.
        QVERIFY(QFile::link(QStringLiteral("Alpha"), m_folder->file(QStringLiteral("PROJECTS/Same"))));
        m_folder->write(QStringLiteral("PROJECTS/Plant/bin/bank1.bin"), "b1");

        // The third argument chooses the trash; the return value is true only when the folder was
        // moved to the trash.
        QCOMPARE(Delete_Configuration(Shared.Dir_Projects, QStringLiteral("Same"), toTrash), toTrash);
        QCOMPARE(Delete_Configuration(Shared.Dir_Projects, QStringLiteral("Plant"), toTrash), toTrash);
        // Alpha, which the link led to, survives both deletions.
        QCOMPARE(Configuration_Folders(Shared.Dir_Projects), QStringList{"Alpha"});
        QCOMPARE(m_folder->read(QStringLiteral("PROJECTS/Alpha/ParGen.xml")),
                 QByteArray("<Par_Gen/>"));
        // In the trash "Same" is still a link, not a copy of Alpha's contents.
        QCOMPARE(QFileInfo(m_folder->file(QStringLiteral("home/.local/share/Trash/files/Same")))
                     .isSymLink(),
                 toTrash);
    }

    void delete_refuses_what_is_no_configuration_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << QStringLiteral("Gone");
        QTest::newRow("empty") << QString();
        QTest::newRow("dot dot") << QStringLiteral("..");
        // A plain file in PROJECTS is not a configuration, even though the name exists.
        QTest::newRow("a file") << QStringLiteral("notes.txt");
    }
    void delete_refuses_what_is_no_configuration()
    {
        QFETCH(QString, name);
        m_folder->write(QStringLiteral("PROJECTS/notes.txt"), "x");
        const QStringList before = Tree(QString());
        // Each of these names throws App_Error rather than returning false.
        QVERIFY_THROWS_EXCEPTION(App_Error, Delete_Configuration(Shared.Dir_Projects, name));
        // The refusal leaves the folder exactly as it was.
        QCOMPARE(Tree(QString()), before);
    }

private:
    // Entries below `relative`, folders with a trailing slash, sorted; the test's home left out.
    QStringList Tree(const QString& relative) const
    {
        const QString root = m_folder->file(relative);
        QStringList out;
        // QDir::System also lists broken symbolic links, so a dangling link still shows up in the
        // snapshot.
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            const QString rel = QDir(root).relativeFilePath(info.filePath());
            // Entries under "home" hold the redirected HOME and its trash, which the delete tests
            // change on purpose.
            if (!rel.startsWith(QLatin1String("home")))
                out.append(rel + (info.isDir() && !info.isSymLink() ? QStringLiteral("/") : QString()));
        }
        // Sorted so that two snapshots compare equal whatever order the directory returned.
        out.sort();
        return out;
    }

    // Replaced in init() before each test and each data row.
    std::unique_ptr<Program_Folder> m_folder;
};

// QTEST_GUILESS_MAIN creates a QCoreApplication and runs every private slot as a test.
QTEST_GUILESS_MAIN(Tst_ConfigFolders)
#include "tst_configfolders.moc"
