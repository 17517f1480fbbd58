// The program's resource ids that more than one window uses or that tests
// drive: string-table entries, menu commands and bitmaps. The numbers are
// those of the string tables and of the art's file names; texts of a single
// dialog's own controls stay with that dialog.
#pragma once

namespace velno {

// String-table entries (strings/en_1033.txt, strings/zh_CN_2052.txt).
inline constexpr int IDS_TOOLBAR_FIRST = 1;  // "New" .. "Quit", one per tool-bar button
inline constexpr int IDS_LAYER_FIRST = 9;  // "Layer 1"; 8 + n names layer n
inline constexpr int IDS_ONLINE = 15;
inline constexpr int IDS_OFFLINE = 16;
inline constexpr int IDS_COLUMN_FIRST = 17;  // "Num", "Key Code", "Key Value", "Layer"
inline constexpr int IDS_SWITCH_FACE_BASE = 20;  // 20 + n: "L1" .. "L6"
inline constexpr int IDS_PROHIBIT_OPERATION = 31;
inline constexpr int IDS_MAX_KEY_CODES = 33;
inline constexpr int IDS_NO_DEVICE_TITLE = 34;
inline constexpr int IDS_NO_DEVICE = 35;
inline constexpr int IDS_CLEAR_ALL_TITLE = 36;
inline constexpr int IDS_CLEAR_ALL_QUESTION = 37;
inline constexpr int IDS_WORK_FAILED = 39;
inline constexpr int IDS_WRITE_DONE = 40;
inline constexpr int IDS_WRITE_FAILED = 41;
inline constexpr int IDS_READ_DONE = 42;
inline constexpr int IDS_READ_FAILED = 43;
inline constexpr int IDS_TRANSFER_TITLE = 44;
inline constexpr int IDS_TRANSFER_RUNNING = 45;
inline constexpr int IDS_MANUAL_FILE = 46;
inline constexpr int IDS_OPEN_FILE_FAILED = 48;
inline constexpr int IDS_CREATE_FILE_FAILED = 49;

// Texts added since the first release take ids from this one range, here
// and nowhere else, so that they never meet an id the tables had before.
inline constexpr int IDS_ADDED_FIRST = 500;
inline constexpr int IDS_NO_ACCESS_STATUS = 500;  // the status line: keypad present, not ours to open
inline constexpr int IDS_NO_ACCESS_TITLE = 501;
inline constexpr int IDS_NO_ACCESS = 502;  // how to allow access
inline constexpr int IDS_MANUAL_TITLE = 503;
inline constexpr int IDS_MANUAL_NOT_FOUND = 504;  // %1 the file name, %2 the folders looked in
inline constexpr int IDS_MANUAL_NOT_OPENED = 505;  // %1 the file found
inline constexpr int IDS_KEYPAD_BUSY_TITLE = 506;
inline constexpr int IDS_KEYPAD_BUSY = 507;  // another program's transfer holds the keypad
inline constexpr int IDS_VIRTUAL_KEYPAD_STATUS = 508;  // the status line: its state file cannot serve
inline constexpr int IDS_VIRTUAL_KEYPAD_TITLE = 509;
inline constexpr int IDS_VIRTUAL_KEYPAD_UNUSABLE = 510;  // %1 the state file, %2 why
// What screen readers say of the main window: 511..529.
inline constexpr int IDS_KEY_ACCESSIBLE_NAME = 511;  // %1 the key's number, %2 the shown layer's, %3 what it sends
inline constexpr int IDS_EMPTY_KEY_ACCESSIBLE_NAME = 512;  // %1 the key's number, %2 the shown layer's
inline constexpr int IDS_SWITCH_KEY_ACCESSIBLE_NAME = 513;  // %1 the key's number, %2 the layer it switches to
inline constexpr int IDS_LAYER_SELECTOR_NAME = 514;
inline constexpr int IDS_DESCRIPTION_NAME = 515;
inline constexpr int IDS_STATUS_NAME = 516;  // %1 the USB status text
inline constexpr int IDS_SAVE_BUTTON = 530;  // the save question's buttons
inline constexpr int IDS_DISCARD_BUTTON = 531;
inline constexpr int IDS_UNSAVED_TITLE = 532;
inline constexpr int IDS_UNSAVED_QUESTION = 533;
inline constexpr int IDS_EDIT_MENU = 534;
inline constexpr int IDS_UNDO = 535;
inline constexpr int IDS_REDO = 536;
inline constexpr int IDS_COPY_KEY = 537;
inline constexpr int IDS_PASTE_KEY = 538;
// Printing key legends: 539..571.
inline constexpr int IDS_LEGEND_TITLE = 539;  // the dialog's caption, and the title of its boxes
inline constexpr int IDS_LEGEND_LAYER_LABEL = 540;
inline constexpr int IDS_LEGEND_ALL_LAYERS = 541;
inline constexpr int IDS_LEGEND_SIZE_LABEL = 542;
inline constexpr int IDS_LEGEND_SIZE_UNIT = 543;
inline constexpr int IDS_LEGEND_PAPER_LABEL = 544;
inline constexpr int IDS_LEGEND_PAPER_A4 = 545;
inline constexpr int IDS_LEGEND_PAPER_LETTER = 546;
inline constexpr int IDS_LEGEND_TEXTS_LABEL = 547;
inline constexpr int IDS_LEGEND_COLUMN_LAYER = 548;  // the text table's headings, 548..552
inline constexpr int IDS_LEGEND_COLUMN_KEY = 549;
inline constexpr int IDS_LEGEND_COLUMN_DEFAULT = 550;
inline constexpr int IDS_LEGEND_COLUMN_CUSTOM = 551;
inline constexpr int IDS_LEGEND_COLUMN_BLANK = 552;
inline constexpr int IDS_LEGEND_TEXTS_HINT = 553;
inline constexpr int IDS_LEGEND_RULER_HINT = 554;  // %1 the ruler's length in mm
inline constexpr int IDS_LEGEND_PREVIEW_NAME = 555;  // %1 the page shown, %2 the pages
inline constexpr int IDS_LEGEND_PAGE = 556;  // %1 the page shown, %2 the pages
inline constexpr int IDS_LEGEND_PREVIOUS = 557;
inline constexpr int IDS_LEGEND_NEXT = 558;
inline constexpr int IDS_LEGEND_PRINT = 559;
inline constexpr int IDS_LEGEND_SAVE_PDF = 560;
inline constexpr int IDS_LEGEND_SAVE_SVG = 561;
inline constexpr int IDS_LEGEND_CLOSE = 562;
inline constexpr int IDS_LEGEND_PDF_FILTER = 563;
inline constexpr int IDS_LEGEND_SVG_FILTER = 564;
inline constexpr int IDS_LEGEND_FILE_NAME = 565;  // %1 the configuration file's name without its suffix
inline constexpr int IDS_LEGEND_PAGE_FILE_NAME = 566;  // the same, %2 the page
inline constexpr int IDS_LEGEND_SAVE_FAILED = 567;  // %1 the file, %2 why
inline constexpr int IDS_LEGEND_SVG_ONE_PAGE = 568;  // %1 the page saved, %2 the pages, %3 the file
inline constexpr int IDS_LEGEND_PRINT_FAILED = 569;
inline constexpr int IDS_LEGEND_FILE_UNREADABLE = 570;  // Open: %1 the legend file, %2 why
inline constexpr int IDS_LEGEND_FILE_NOT_SAVED = 571;  // Save: %1 the legend file, %2 why
// Why a legend file did not read, 572..581, in the order of
// legend::LegendFileProblem from TooLarge on.
inline constexpr int IDS_LEGEND_PROBLEM_FIRST = 572;
inline constexpr int IDS_WRITE_BY_KEY_QUESTION = 582;  // Ctrl+W asks before it writes
// The on-screen keyboard's keys as screen readers name them: %1 the legend.
inline constexpr int IDS_LEFT_KEY_NAME = 583;
inline constexpr int IDS_RIGHT_KEY_NAME = 584;
inline constexpr int IDS_PAD_KEY_NAME = 585;
inline constexpr int IDS_ADDED_LAST = 999;

// Commands of the main window's menu bar and tool bar.
inline constexpr int ID_FILE_NEW = 32788;
inline constexpr int ID_FILE_OPEN = 32789;
inline constexpr int ID_FILE_SAVE = 32790;
inline constexpr int ID_WRITE_KEYBOARD = 32791;
inline constexpr int ID_READ_KEYBOARD = 32792;
inline constexpr int ID_CARD_SETTING = 32793;
inline constexpr int ID_USER_MANUAL = 32794;
inline constexpr int ID_QUIT = 32795;
inline constexpr int ID_KEY_PROPERTY = 32796;
inline constexpr int ID_CLEAR_ALL_SETTING = 32797;
inline constexpr int ID_ABOUT = 32800;
inline constexpr int ID_LANGUAGE_CHINESE = 32823;
inline constexpr int ID_LANGUAGE_ENGLISH = 32824;

// The same two numbers mean one thing in the key pop-up menu (166) and
// another in a code list's menu (171): each menu routes its own.
inline constexpr int ID_KEY_CLEAR_LAYER = 32834;
inline constexpr int ID_KEY_CLEAR_ALL = 32835;
inline constexpr int ID_KEY_SWITCH_LAYER1 = 32836;  // 32837, 32838: layers 2 and 3
// Added to the key pop-up menu, and the Edit menu.
inline constexpr int ID_KEY_COPY = 32839;
inline constexpr int ID_KEY_PASTE = 32840;
inline constexpr int ID_EDIT_UNDO = 32841;
inline constexpr int ID_EDIT_REDO = 32842;
inline constexpr int ID_FILE_PRINT_LEGENDS = 32843;
inline constexpr int ID_SEQUENCE_CLEAR_SELECTED = 32834;
inline constexpr int ID_SEQUENCE_CLEAR_ALL = 32835;

// Bitmaps, by the id in their art's file name.
inline constexpr int IDB_APPLICATION_ICON = 128;
inline constexpr int IDB_TOOLBAR_FIRST = 144;  // 144 .. 151 in tool-bar order
inline constexpr int IDB_KEY_FACE_HOVER = 152;
inline constexpr int IDB_KEY_FACE_NORMAL = 153;
inline constexpr int IDB_USB_ONLINE = 164;
inline constexpr int IDB_USB_OFFLINE = 165;
inline constexpr int IDB_KEY_FACE_PRESSED = 167;
inline constexpr int IDB_KEY_FACE_TALL_HOVER = 168;
inline constexpr int IDB_KEY_FACE_TALL_NORMAL = 169;
inline constexpr int IDB_KEY_FACE_TALL_PRESSED = 170;
inline constexpr int IDB_MSGBOX_NOTICE = 173;
inline constexpr int IDB_MSGBOX_ERROR = 174;
inline constexpr int IDB_MSGBOX_QUESTION = 175;
inline constexpr int IDB_MSGBOX_PROGRESS = 176;
inline constexpr int IDB_KEY_FACE_WIDE_HOVER = 179;
inline constexpr int IDB_KEY_FACE_WIDE_NORMAL = 180;
inline constexpr int IDB_KEY_FACE_WIDE_PRESSED = 181;

}  // namespace velno
