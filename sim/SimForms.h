// The statement forms of the simulated host, one family per file; each family adds its forms
// to the router's catalogue.
#pragma once

#include "sim/SimPatterns.h"

namespace zsim {

// Forms every plugin of the framework sends: plugin version, user settings, journal, catalogue
// look-ups, temporary ID tables and redirection procedures.
void AddFrameworkForms(FormCatalogue& forms);
// Batch control forms: a batch run as one transaction inside TRY/CATCH.
void AddBatchForms(FormCatalogue& forms);
// Forms of the delivery note export: header, lines, packaging and booking.
void AddExportForms(FormCatalogue& forms);
// Forms of the plugin installation: TabPluginInfo, change scripts and trigger states, group,
// trace comments, USE, restart signal.
void AddInstallForms(FormCatalogue& forms);
// Customizing forms of the installation: external attributes, an attribute's browse, relations.
void AddCustomizingForms(FormCatalogue& forms);
// Registration scripts of the installation: external actions, browses and their casks' order,
// messages.
void AddRegistrationForms(FormCatalogue& forms);
// Forms of the record editors: record read, update, insert and delete under the editor lock,
// remembered window bounds, a host table's columns from the catalogue.
void AddEditorForms(FormCatalogue& forms);

} // namespace zsim
