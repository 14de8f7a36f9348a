// The verb of vplxprops that drives one of the driver's property pages as a user would.
#pragma once

// TRUE when a page verb carries a script (--script): the scripted page, not only its picture.
bool PageVerbHasScript(int argc, char** argv);
// vplxprops page --printer P --page ID --script S [--png FILE]: the page of the printer's
// model, laid out, played by the script through the window layer's messages; prints the items
// the script changed, the message boxes shown with their answers, the lock overlays and the
// feature-module events seen; --png writes the page as it looks before it closes. The exit code.
int PageScriptVerb(int argc, char** argv);
