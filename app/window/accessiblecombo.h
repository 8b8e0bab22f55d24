// Names for the reader's drop-down lists, where screen readers read them. On Linux Qt names a
// combo box by its current entry and leaves its label to a relation, so the main window's part
// box, which has no label beside it, would go unnamed. With this installed, every combo box
// is named by its accessible name or the label it is the buddy of, and its entry is its value.
// As in GTK, its one child is the list of its entries, in which the entry shown is selected,
// so that a screen reader can read the choices and tell which one is shown.
#ifndef QRN_APP_WINDOW_ACCESSIBLECOMBO_H
#define QRN_APP_WINDOW_ACCESSIBLECOMBO_H

// Installs the accessible interface for combo boxes (once; again does nothing).
void install_accessible_combo_boxes();

#endif
