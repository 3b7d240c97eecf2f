/*
 * Creates the program's windows at start-up and removes them at the end, keeping their pointers in
 * the global Forms. The main window is made first, and each dialog is created with it as parent,
 * so deleting the main window in Destroy_Windows also deletes every dialog. Create_Windows must
 * run before any code reads Forms.
 */
#include "app/Windows.h"

#include "app/UTessaformeFirmWare.h"
#include "configurations/UNew_Project.h"
#include "configurations/UOpenConf.h"
#include "editors/UParGen.h"
#include "editors/UReceive_J1939_Frames.h"
#include "editors/UTransmit_J1939_Frames.h"
#include "options/UAbout.h"
#include "options/USoftOptions.h"
#include "update/ModifyFileSx.h"
#include "update/UBoot.h"
#include "widgets/Panels.h"
#include "widgets/PolishOnShow.h"
#include "widgets/ScreenKeeper.h"

App_Windows Forms;

void Create_Windows(const QString& programDir)
{
    Keep_Windows_On_Screen();
    Forms.FTessaformeFirmWare = new TFTessaformeFirmWare(programDir);
    QWidget* main = Forms.FTessaformeFirmWare;
    // Polished before the dialogs become its children, so that its first showing polishes only
    // itself; each dialog is polished when it is first needed.
    main->ensurePolished();
    Hold_Window_Looks(true);
    Forms.FNew_Project = new TFNew_Project(main);
    Forms.FOpenConf = new TFOpenConf(main);
    Forms.FAbout = new TFAbout(main);
    Forms.FSoftOptions = new TFSoftOptions(main);
    Forms.FParGen = new TFParGen(main);
    Forms.FReceive_J1939_Frame = new TFReceive_J1939_Frame(main);
    Forms.FTransmit_J1939_Frame = new TFTransmit_J1939_Frame(main);
    Forms.FModifyFileSx = new TFModifyFileSx(main);
    Forms.FBoot = new TFBoot(main);
    Hold_Window_Looks(false);
    Polish_On_Show({Forms.FNew_Project, Forms.FOpenConf, Forms.FAbout, Forms.FSoftOptions,
                    Forms.FParGen, Forms.FReceive_J1939_Frame, Forms.FTransmit_J1939_Frame,
                    Forms.FModifyFileSx, Forms.FBoot});
}

void Destroy_Windows()
{
    delete Forms.FTessaformeFirmWare; // owns the others
    // Replaced with a default-built App_Windows so that Forms keeps no pointer to the windows just
    // deleted.
    Forms = App_Windows{};
}
