// The verbs of vplxprops that call the printer interface without user interface: the device
// capabilities, the spooler's devmode conversion and a job through the document events.
#pragma once

// vplxprops caps --printer P: every capability index with its answer and, for the lists, the
// entries. The exit code.
int CapsVerb(int argc, char** argv);
// vplxprops convert --printer P --default --out F | --in F --out F [--to351]: the driver's default
// devmode, or a devmode file converted, written to a file. The exit code.
int ConvertVerb(int argc, char** argv);
// vplxprops events --printer P [--pages N] [--name DOC]: a job through a printer DC, each step
// with its answer; the job file it made. The exit code.
int EventsVerb(int argc, char** argv);
