// The wording of the help pages. Each paragraph starts with one blank and
// its heading; its further lines start with two blanks.
#include "shell/help_text.h"

namespace {

// text_of_line searches this table anew for each screen line from 2 to 24, so a number left out
// gives a blank line: 4 and 5 have no entry and set the heading apart from the first paragraph. Of
// two entries with one number only the first would show, and text past 76 characters is cut. The
// null text ends the search and must stay last. The version here also stands in the title that
// draw_main_menu prints, so the two change together.
const help_line summary_page_1[] = {
    {3, "       KELVOR, the BIMODEM shell   v 1.3"},
    {6, " P)ut-Pick: The default upload directory is read from BIMODEM.CFG. Press"},
    {7, "  ENTER to accept it, or type another directory: a path, a drive, or a"},
    {8, "  drive and path, without a trailing backslash (KELVOR adds it). Then a"},
    {9, "  file mask is asked for; ENTER gives *.* by default."},
    {10, "  Every name you pick goes straight into BIMODEM.PTH with its full path,"},
    {11, "  so uploads may come from other directories than the configured one."},
    {12, "  The dialogue prompts you for each step as it comes."},
    {15, " G)et-Pick: Loads a standard BBS file listing, a log, or any captured"},
    {16, "  directory display, on line or off line, and lets you tag the file names"},
    {17, "  that stand at the left edge of the display. Even the largest list loads"},
    {18, "  quickly."},
    {19, "  As with Put-Pick, every selection is written to BIMODEM.PTH at once."},
    {0, nullptr},
};

const help_line summary_page_2[] = {
    {3, " BIMODEM.PTH FILE: The path file is the formatted file from which BIMODEM"},
    {4, "  learns what to transfer and where to find it."},
    {5, "  Uploads and downloads may be listed in advance, on line, or both, and"},
    {6, "  uploads travel at the same time as downloads. Upload descriptions are"},
    {7, "  carried along with the files."},
    {8, "  File names belong in the \"Source Filename\" position under U or D. The"},
    {9, "  \"Destination\" position (a new name at the other end) is not meant for"},
    {10, "  normal BBS use."},
    {11, "  To see the layout, pick some files and then use E)dit: PgUp and PgDn"},
    {12, "  move names between the editor's windows."},
    {16, " E)dit: Runs BIPATH.COM on the entries. CTRL-D deletes the entry shown in"},
    {17, "  the lower window, which holds one entry at a time. PgUp first clears the"},
    {18, "  upper window without deleting anything, and PgDn pops the entries back."},
    {19, "  Arranging names and upload descriptions in advance saves time on line."},
    {0, nullptr},
};

// This wording repeats facts kept elsewhere: the D and T keys stand in main_keys, the
// LEFTSHIFT-ALT-B label in main_menu_items, and load_tagger runs the tagger by name. A change to
// one of those needs a change here.
const help_line summary_page_3[] = {
    {3, " D)elete: Truncates BIMODEM.PTH to 0 bytes at once instead of deleting"},
    {4, "  it, so the file keeps its creation time."},
    {7, " ORBLAX.EXE: The resident tagger loads, stays in memory and pops up when"},
    {8, "  you press LEFTSHIFT-ALT-B. The space bar tags a file name, K leaves it"},
    {9, "  resident and returns, ESC unhooks it from memory and returns. A help"},
    {10, "  bar on row 25 lists the choices."},
    {11, "  It writes download entries straight into BIMODEM.PTH; uploads must use"},
    {12, "  Put-Pick. Start it from the main menu with T)ag or from DOS, then pop"},
    {13, "  it up over any communications program once a BBS file display has"},
    {14, "  filled the screen."},
    {0, nullptr},
};

// As the last entry of command_summary this page is shown with last_page, so its key goes through
// take_any_key and help_pages then closes the help.
const help_line summary_page_4[] = {
    {3, " S)tart: Starts both ends, or only the local one. On boards with a B)"},
    {4, "  option it sends B, waits a tenth of a second and sends a carriage"},
    {5, "  return, which in most cases starts BIMODEM at each end."},
    {6, "  So a transfer can be started after editing or a DOS shell without"},
    {7, "  going back to terminal mode. The B and the carriage return do not"},
    {8, "  disturb a BIMODEM that is already running at the remote end."},
    {11, " Knowing what each function is for makes working with the program fast"},
    {12, "  and smooth: it is more than a way to run BIMODEM.COM, which a batch"},
    {13, "  file or a macro key could do. KELVOR.DOC holds set-up examples and a"},
    {14, "  fuller account of the functions."},
    {0, nullptr},
};

// Each doubled backslash shows as one on the screen. The wrong path is one character longer than
// the right one and has six blanks after it instead of seven, so that both verdicts start in the
// same column.
const help_line setup_lines[] = {
    {3, " Configure BIMODEM: Only BIMODEM.CFG and BIMODEM.PTH need to be in the"},
    {4, "  communications program's directory; BIMODEM.COM, BIPATH.COM and"},
    {5, "  KELVOR.EXE may be anywhere on the DOS PATH."},
    {6, "  By default BIMODEM uses port 1 and the current directory for uploads"},
    {7, "  and downloads, and it creates its CFG file itself, so a port-1 user"},
    {8, "  needs no changes. Keep only BIMODEM.COM and BIPATH.COM of the BIMODEM"},
    {9, "  package, to avoid confusion among its CFG files."},
    {10, "  For another port, C)onfigure runs BIMODEM's configuration: type the"},
    {11, "  port number in place of the 1. ALT-X saves and leaves, ESC leaves"},
    {12, "  without saving."},
    {15, " Directory Paths: The first two entries of BIMODEM's configuration"},
    {16, "  window are the default download and upload directories. A path entered"},
    {17, "  there must not end with a backslash:"},
    {18, "        C:\\COMM\\UPLOADS       right"},
    {19, "        C:\\COMM\\UPLOADS\\      wrong"},
    {22, " Options: Many transfer characteristics can be changed. Press ENTER past"},
    {23, "  them until the protocol works; the defaults work fine."},
    {0, nullptr},
};

}  // namespace

// help_pages shows these in array order and treats the last index as the end. A new page needs
// command_summary_pages raised with it, and the "(4 pages)" in the options menu's item changed; a
// count raised without an entry would leave a null lines pointer that text_of_line reads through.
// The null titles leave the top border unbroken.
const help_page command_summary[command_summary_pages] = {
    {nullptr, summary_page_1},
    {nullptr, summary_page_2},
    {nullptr, summary_page_3},
    {nullptr, summary_page_4},
};

// show_help_page passes 7 as title_at, so the title starts at index 8 of the border line and its
// 20 characters end at index 27, well short of the corner at 77.
const help_page setup_help = {"Setting Up Made Easy", setup_lines};
