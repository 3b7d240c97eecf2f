/*
 * Checks the language layer, which keeps 1000 message texts in the shared Shared.Lang_Table and
 * reads them through Msg. The tests cover the built-in defaults, how one .lng line changes one
 * slot, how file bytes are decoded by byte-order mark or by guessing between UTF-8 and
 * Windows-1252, how Load_Language picks a file and falls back to English.lng, and how Qt's own
 * translations follow the code held in slot 67. Every function here works on process-wide state,
 * so most tests first call Reset_Shared or Load_Default_Language to avoid carrying texts over from
 * an earlier test.
 */
#include "app/UComon.h"
#include "language/QtTranslations.h"
#include "language/ULanguage.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTest>

class Tst_Language : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Load_Default_Language fills every one of the 1000 slots, so the table size and Lang_Count
    // agree. Texts keep their leading and trailing blanks exactly, as in "Page " and " / ".
    void defaults()
    {
        Reset_Shared();
        Load_Default_Language();
        QCOMPARE(Shared.Lang_Table.size(), 1000);
        QCOMPARE(Shared.Lang_Count, 1000);
        QCOMPARE(Msg(0), QStringLiteral("Begin"));
        QCOMPARE(Msg(9), QStringLiteral("None Configuration Opened "));
        QCOMPARE(Msg(11), QStringLiteral("Opened Configuration of the Converter : "));
        QCOMPARE(Msg(305), QStringLiteral("Page "));
        QCOMPARE(Msg(306), QStringLiteral(" / "));
        QCOMPARE(Msg(402), QStringLiteral(" Select Device "));
        QCOMPARE(Msg(425),
                 QStringLiteral("Insert the time in  milliseconds between two send frames "
                                "(between 1 and 65535 milliseconds)"));
        QCOMPARE(Msg(643), QStringLiteral("Are you sure to delete the Row number "));
        QCOMPARE(Msg(902), QStringLiteral("Error!!! Copy a valid row before Paste it"));
        // Unlisted slots hold one blank, never an empty text.
        QCOMPARE(Msg(99), QStringLiteral(" "));
        QCOMPARE(Msg(500), QStringLiteral(" "));
        QCOMPARE(Msg(999), QStringLiteral(" "));
        // Counts the slots whose text is more than the single blank. Adding or removing a built-in
        // text must move the 571 below.
        int used = 0;
        for (const QString& t : std::as_const(Shared.Lang_Table)) {
            QVERIFY(!t.isEmpty());
            used += t != QLatin1String(" ");
        }
        QCOMPARE(used, 571);
    }

    // Each row applies one line and names the slot whose text is checked afterwards. Rows that
    // leave a slot at its built-in text show that the line was ignored. From the rows: the STR
    // prefix is case-sensitive, and an index outside 0..999 or one that is not a plain number
    // drops the whole line. Outer blanks, tabs and control characters are trimmed. Only the first
    // = splits the line, and /#/ starts a trailing note.
    void line_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("expected"); // text of `slot` afterwards

        // The pilcrow U+00B6 marks where a text begins and ends, so blanks next to it survive
        // trimming.
        const QString pil(QChar(0x00B6));
        QTest::newRow("plain") << "STR12 = Hello" << 12 << "Hello";
        QTest::newRow("extra blanks") << "   STR12   =    Hello   " << 12 << "Hello";
        QTest::newRow("tabs and controls") << "\tSTR12 = Hello\t\x01" << 12 << "Hello";
        QTest::newRow("no blank before =") << "STR12=Hello" << 12 << "Hello";
        QTest::newRow("no blank, one digit") << "STR5=Hello" << 5 << "Hello";
        // Lower-case str is not recognised, so slot 12 keeps its built-in text "Information".
        QTest::newRow("lower case") << "str12 = Hello" << 12 << "Information";
        QTest::newRow("comment sign first") << "#STR12 = Hello" << 12 << "Information";
        // STR1000 is one past the last slot. It must neither write slot 999 nor grow the table.
        QTest::newRow("index 1000") << "STR1000 = x" << 999 << " ";
        QTest::newRow("index -1") << "STR-1 = x" << 0 << "Begin";
        QTest::newRow("last slot") << "STR999 = x" << 999 << "x";
        QTest::newRow("pilcrows keep blanks") << "STR11 = " + pil + "Opened Configuration : " + pil
                                              << 11 << "Opened Configuration : ";
        QTest::newRow("no pilcrows trim")
            << "STR11 = Opened Configuration : " << 11 << "Opened Configuration :";
        QTest::newRow("pilcrow then comment")
            << "STR11 = " + pil + " a " + pil + " /#/ label" << 11 << " a ";
        QTest::newRow("comment") << "STR20 = Set Communication /#/ button" << 20
                                 << "Set Communication";
        QTest::newRow("only comment") << "STR20 = /#/ button" << 20 << "Set Communication";
        // A text that is empty after trimming leaves the slot unchanged, unlike the lone pilcrow
        // row, which sets an empty text on purpose.
        QTest::newRow("empty text") << "STR20 =    " << 20 << "Set Communication";
        QTest::newRow("no equals") << "STR20 Hello" << 20 << "Set Communication";
        QTest::newRow("index not a number") << "STRx = Hi" << 20 << "Set Communication";
        QTest::newRow("index with inner blank") << "STR1 2 = Hi" << 12 << "Information";
        // A pilcrow with nothing after it yields an empty text. This is the only way a slot
        // becomes empty, against the rule in defaults that every slot holds at least a blank.
        QTest::newRow("lone pilcrow") << "STR12 = " + pil << 12 << "";
        QTest::newRow("two pilcrows") << "STR12 = " + pil + pil << 12 << "";
        // Text after a pilcrow that does not open the text is cut off, so "a¶b" keeps only "a".
        QTest::newRow("pilcrow inside") << "STR12 = a" + pil + "b" << 12 << "a";
        QTest::newRow("equals in text") << "STR12 = a = b" << 12 << "a = b";
    }

    // Snapshots the default table first so it can check that the line changed no slot but `slot`.
    // The table must also stay at 1000 entries even when the index is out of range.
    void line()
    {
        QFETCH(QString, line);
        QFETCH(int, slot);
        QFETCH(QString, expected);
        Reset_Shared();
        Load_Default_Language();
        const QStringList before = Shared.Lang_Table;
        Apply_Lng_Line(line);
        QCOMPARE(Msg(slot), expected);
        QCOMPARE(Shared.Lang_Table.size(), 1000);
        for (int i = 0; i < 1000; ++i)
            if (i != slot)
                QCOMPARE(Shared.Lang_Table.at(i), before.at(i));
    }

    // The same text in five encodings. It mixes CRLF, LF and lone CR line ends and opens with a
    // line that is not a STR line, which must be skipped.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        const QString text =
            QStringLiteral("header line\r\nSTR12 = Opzioni \u00B6x\u00B6 \u20AC\r\n"
                           "STR13 = Chiudi\nSTR14 = \u00C0 bient\u00F4t\rSTR15 = end");
        QStringEncoder le(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QStringEncoder be(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
        // EF BB BF is the UTF-8 byte-order mark. The UTF-16 encoders below write their own mark
        // through WriteBom.
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF" + text.toUtf8());
        QTest::newRow("utf-16 le") << QByteArray(le(text));
        QTest::newRow("utf-16 be") << QByteArray(be(text));
        QTest::newRow("utf-8 without mark") << text.toUtf8();
        // No mark: Windows-1252, where 0xB6 is the pilcrow and 0x80 the euro sign.
        QTest::newRow("windows-1252")
            << QByteArray("header line\r\nSTR12 = Opzioni \xB6x\xB6 \x80\r\nSTR13 = Chiudi\n"
                          "STR14 = \xC0 bient\xF4t\rSTR15 = end");
    }

    // Read_Lng_File must split lines at CR, LF and CRLF alike. STR14 sits between an LF and a lone
    // CR, and STR15 has no line end at all. Every row must give the same four texts, whichever
    // encoding was detected.
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        Program_Folder folder;
        folder.write("x.lng", bytes);
        Load_Default_Language();
        QVERIFY(Read_Lng_File(folder.file("x.lng")));
        QCOMPARE(Msg(12), QStringLiteral("Opzioni ")); // cut at the pilcrow
        QCOMPARE(Msg(13), QStringLiteral("Chiudi"));
        QCOMPARE(Msg(14), QStringLiteral("\u00C0 bient\u00F4t"));
        QCOMPARE(Msg(15), QStringLiteral("end"));
    }

    // Without a mark: valid UTF-8 holding a multi-byte sequence is UTF-8, all else Windows-1252.
    void decodeWithoutMark_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("STR0 = Begin") << QStringLiteral("STR0 = Begin");
        QTest::newRow("utf-8") << QByteArray("D\xC3\xA9"
                                             "but \xE2\x82\xAC")
                               << QStringLiteral("D\u00E9but \u20AC");
        QTest::newRow("windows-1252") << QByteArray("D\xE9"
                                                    "but \x80")
                                      << QStringLiteral("D\u00E9but \u20AC");
        // A lead byte with no continuation fails the UTF-8 check, so each byte is taken on its own
        // through Windows-1252.
        QTest::newRow("utf-8 cut short") << QByteArray("D\xC3") << QStringLiteral("D\u00C3");
        // Overlong forms and encoded surrogates also count as invalid UTF-8. In the surrogate row
        // the byte 0x80 becomes the euro sign.
        QTest::newRow("overlong utf-8") << QByteArray("\xC0\xAF") << QStringLiteral("\u00C0\u00AF");
        QTest::newRow("surrogate in utf-8")
            << QByteArray("\xED\xA0\x80") << QStringLiteral("\u00ED\u00A0\u20AC");
    }
    void decodeWithoutMark()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(Decode_Lng_Bytes(bytes), text);
    }

    // Dir_Language is the folder in which Load_Language looks for <Language_Name>.lng.
    void load_language()
    {
        Program_Folder folder;
        Shared.Dir_Language = folder.file("LANGUAGE");
        folder.write("LANGUAGE/Italiano.lng", "STR0 = Inizio\nSTR500 = extra\n");
        folder.write("LANGUAGE/English.lng", "STR0 = Start\n");

        Shared.Language_Name = "Italiano";
        Load_Language();
        QCOMPARE(Shared.Language_Name, QStringLiteral("Italiano"));
        QCOMPARE(Msg(0), QStringLiteral("Inizio"));
        QCOMPARE(Msg(500), QStringLiteral("extra"));
        QCOMPARE(Msg(1), QStringLiteral("Step 1")); // not in the file: built-in

        // A missing language falls back to English.lng and renames the language.
        Shared.Language_Name = "Klingon";
        Load_Language();
        QCOMPARE(Shared.Language_Name, QStringLiteral("English"));
        QCOMPARE(Msg(0), QStringLiteral("Start"));
        QCOMPARE(Msg(500), QStringLiteral(" ")); // nothing survives from the earlier file

        // Without English.lng either, the built-in texts stay.
        QFile::remove(folder.file("LANGUAGE/English.lng"));
        // Language_Name is set to English here too, although no file was read and only the
        // built-in texts remain.
        Shared.Language_Name = "Klingon";
        Load_Language();
        QCOMPARE(Shared.Language_Name, QStringLiteral("English"));
        QCOMPARE(Msg(0), QStringLiteral("Begin"));
    }

    // A name that points outside Dir_Language is not opened. secret.lng, one level up, stays
    // unread and English.lng is used instead. Unlike the missing-file case in load_language,
    // Language_Name keeps the given text.
    void unsafe_language_name()
    {
        Program_Folder folder;
        Shared.Dir_Language = folder.file("LANGUAGE");
        folder.write("secret.lng", "STR0 = Leaked\n");
        folder.write("LANGUAGE/English.lng", "STR0 = Start\n");
        Shared.Language_Name = "../secret";
        Load_Language();
        QCOMPARE(Msg(0), QStringLiteral("Start"));
        QCOMPARE(Shared.Language_Name, QStringLiteral("../secret")); // written back as read
    }

    // Qt's own texts follow the language file's code: from the program folder first (as the
    // Windows installation has them), else from Qt's folder; English and unknown codes leave
    // Qt's English.
    void qt_translations_follow_the_language_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("inProgramFolder");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("German from Qt's folder") << "de" << false << "Abbrechen";
        QTest::newRow("German from the program folder") << "de" << true << "Abbrechen";
        QTest::newRow("Italian") << "it" << false << "Annulla";
        QTest::newRow("English") << "en" << false << "Cancel";
        QTest::newRow("no catalogue") << "xx" << false << "Cancel";
        // A code with a path part loads no catalogue, so Qt's English stays.
        QTest::newRow("not a plain name") << "../de" << false << "Cancel";
    }
    void qt_translations_follow_the_language()
    {
        QFETCH(QString, code);
        QFETCH(bool, inProgramFolder);
        QFETCH(QString, cancel);
        // The last of the folders from Qt_Translation_Folders is Qt's own translations folder.
        // Without its German catalogue every row is skipped.
        const QString qtOwn = Qt_Translation_Folders(QString()).constLast();
        if (!QFileInfo::exists(qtOwn + QStringLiteral("/qtbase_de.qm")))
            QSKIP("Qt's translations are not installed (Debian: qt6-translations-l10n)");
        Program_Folder folder;
        Shared.Dir_Program = folder.path();
        Shared.Dir_Language = folder.file("LANGUAGE");
        // The code goes into slot 67, which Load_Language reads to choose Qt's catalogue.
        folder.write("LANGUAGE/Test.lng", "STR67 = " + code.toUtf8() + "\r\n");
        // Copies Qt's German catalogue into the program folder's translations subfolder, where it
        // is found before Qt's folder.
        if (inProgramFolder)
            folder.write("translations/qtbase_de.qm", Read_All(qtOwn + "/qtbase_de.qm"));
        Shared.Language_Name = "Test";
        Load_Language();
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
        // Install_Qt_Translations returns the path of the catalogue it loaded, or an empty string
        // when none was loaded. The path starts with the program folder exactly when the copy was
        // placed there.
        const QString loaded = Install_Qt_Translations(code, Qt_Translation_Folders(folder.path()));
        QCOMPARE(loaded.startsWith(folder.path()), inProgramFolder);
        QCOMPARE(loaded.isEmpty(), cancel == QLatin1String("Cancel"));

        // Going back to English must remove the earlier catalogue, so the next row starts from
        // Qt's own texts.
        Install_Qt_Translations(QStringLiteral("en"), Qt_Translation_Folders(folder.path()));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }
};

QTEST_GUILESS_MAIN(Tst_Language)
#include "tst_language.moc"
