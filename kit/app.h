// Application start-up of the kit: the application device with its
// init-handler queue and instance name, the default encoding, the font and
// cursor tables, and the main routine.
#pragma once
#include <string>
#include <vector>

using WSCinitHandler = void (*)();

class WSDappDev {
 public:
  // Queued while the main routine has not initialised the device; called at once afterwards.
  void setInitHandler(WSCinitHandler handler);
  void setInstanceName(const char* name) { instance_name_ = name ? name : ""; }
  const char* getInstanceName() const { return instance_name_.c_str(); }
  // Runs the queued handlers once each, in order (the main routine does this).
  void runInitHandlers();
  bool initialized() const { return initialized_; }

 private:
  std::vector<WSCinitHandler> queue_;
  std::string instance_name_;
  bool initialized_ = false;
};

WSDappDev* WSGIappDev();
// Called by the program before the first use of the application device. The
// device library linked in supplies the device (kit::makeDefaultDevice), so
// this has nothing to do.
void WSGFdeviceInitialize();

class WSClocaleSet {
 public:
  void setDefaultEncoding(long encoding) { encoding_ = encoding; }
  long getDefaultEncoding() const { return encoding_; }

 private:
  long encoding_ = 0;
};
WSClocaleSet* WSGIappLocaleSet();
enum : long { WS_EN_SJIS = 21 };

// A font of the font table: "height,width,escapement,orientation,weight,
// italic,underline,strikeout,charset,outprec,clipprec,quality,pitch,face".
struct WSCfontSpec {
  int height = 0, width = 0, escapement = 0, orientation = 0, weight = 0, italic = 0, underline = 0,
      strikeout = 0, charset = 0, out_precision = 0, clip_precision = 0, quality = 0, pitch = 0;
  std::string face;  // Shift-JIS
};
struct WSCcursorSpec {
  int number = 0;
  std::string name;
};
void WSGFloadFontData(char** table);         // null-terminated; entry i is font i
void WSGFloadMouseCursorData(char** table);  // null-terminated; "number name"
const std::vector<WSCfontSpec>& WSGIfonts();
const std::vector<WSCcursorSpec>& WSGIcursors();

// The kit's main routine: initialises the device, runs the init handlers,
// runs every object's WSEV_INITIALIZE procedures, enters the event loop;
// returns 0 should the loop return.
int _win_main(void* instance, void* prev, char* cmd_line, int show);
