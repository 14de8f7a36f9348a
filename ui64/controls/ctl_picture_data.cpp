// The page pictures of the picture controls by orientation: a drawn page picture of the first
// list gives a portrait preview box, of the second a landscape one.
#include "controls/ctl_pictures.h"

const UINT16 kCtlPortraitPictures[] = {6001, 6004, 6005, 6008, 6009, 6011, 6013, 6016, 6017, 6019, 6021, 6023,
                                       6025, 6027, 6029, 6031, 6033, 6037, 6040, 6043, 6046, 7414, 0};

const UINT16 kCtlLandscapePictures[] = {6002, 6003, 6006, 6007, 6010, 6012, 6014, 6015, 6018, 6020, 6022, 6024, 6026, 6028,
                                        6030, 6032, 6034, 6035, 6036, 6038, 6039, 6041, 6042, 6044, 6045, 7415, 0};
