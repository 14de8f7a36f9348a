// Stored-value to option-code maps of the settings items (see value_map_data.h).
// Table data; the tests check its counts, its consistency and spot rows.
#include "settings/tables/value_map_data.h"
#include "settings/tables/item_ids.h"

// 7 dmOrientation
extern const ItemValueMap g_ValueMap_7[] = {
    {1, 2026, 0}, {2, 2027, 0}, {0, 0, 0},
};

// 8 dmPaperSize
extern const ItemValueMap g_ValueMap_8[] = {
    {1, 48, 0}, {2, 0xFFFF, 0}, {3, 51, 0}, {4, 0xFFFF, 0}, {5, 49, 0}, {6, 50, 0}, {7, 0xFFFF, 0},
    {8, 40, 0}, {9, 41, 0}, {10, 0xFFFF, 0}, {11, 42, 0}, {12, 45, 0}, {13, 46, 0}, {14, 0xFFFF, 0},
    {15, 0xFFFF, 0}, {16, 0xFFFF, 0}, {17, 0xFFFF, 0}, {18, 0xFFFF, 0}, {19, 0xFFFF, 0},
    {20, 0xFFFF, 0}, {21, 0xFFFF, 0}, {22, 0xFFFF, 0}, {23, 0xFFFF, 0}, {24, 0xFFFF, 0},
    {25, 0xFFFF, 0}, {26, 0xFFFF, 0}, {27, 0xFFFF, 0}, {28, 0xFFFF, 0}, {29, 0xFFFF, 0},
    {30, 0xFFFF, 0}, {31, 0xFFFF, 0}, {32, 0xFFFF, 0}, {33, 0xFFFF, 0}, {34, 0xFFFF, 0},
    {35, 0xFFFF, 0}, {36, 0xFFFF, 0}, {37, 0xFFFF, 0}, {38, 0xFFFF, 0}, {39, 0xFFFF, 0},
    {40, 0xFFFF, 0}, {41, 0xFFFF, 0}, {42, 0xFFFF, 0}, {43, 13481, 0}, {44, 0xFFFF, 0},
    {45, 0xFFFF, 0}, {46, 0xFFFF, 0}, {47, 0xFFFF, 0}, {48, 0xFFFF, 0}, {49, 0xFFFF, 0},
    {50, 0xFFFF, 0}, {51, 0xFFFF, 0}, {52, 0xFFFF, 0}, {53, 0xFFFF, 0}, {54, 0xFFFF, 0},
    {55, 0xFFFF, 0}, {56, 0xFFFF, 0}, {57, 0xFFFF, 0}, {58, 0xFFFF, 0}, {59, 0xFFFF, 0},
    {60, 0xFFFF, 0}, {61, 0xFFFF, 0}, {62, 0xFFFF, 0}, {63, 0xFFFF, 0}, {64, 0xFFFF, 0},
    {65, 0xFFFF, 0}, {66, 50080, 0}, {67, 0xFFFF, 0}, {68, 0xFFFF, 0}, {69, 0xFFFF, 0}, {70, 43, 0},
    {71, 0xFFFF, 0}, {72, 0xFFFF, 0}, {73, 0xFFFF, 0}, {74, 0xFFFF, 0}, {75, 0xFFFF, 0},
    {76, 0xFFFF, 0}, {77, 0xFFFF, 0}, {78, 0xFFFF, 0}, {79, 0xFFFF, 0}, {80, 0xFFFF, 0},
    {81, 0xFFFF, 0}, {82, 50078, 0}, {83, 0xFFFF, 0}, {84, 0xFFFF, 0}, {85, 0xFFFF, 0},
    {86, 0xFFFF, 0}, {87, 0xFFFF, 0}, {88, 47, 0}, {89, 0xFFFF, 0}, {90, 0xFFFF, 0},
    {91, 0xFFFF, 0}, {92, 0xFFFF, 0}, {93, 0xFFFF, 0}, {94, 0xFFFF, 0}, {95, 0xFFFF, 0},
    {96, 0xFFFF, 0}, {97, 0xFFFF, 0}, {98, 0xFFFF, 0}, {99, 0xFFFF, 0}, {100, 0xFFFF, 0},
    {101, 0xFFFF, 0}, {102, 0xFFFF, 0}, {103, 0xFFFF, 0}, {104, 0xFFFF, 0}, {105, 0xFFFF, 0},
    {106, 0xFFFF, 0}, {107, 0xFFFF, 0}, {108, 0xFFFF, 0}, {109, 0xFFFF, 0}, {110, 0xFFFF, 0},
    {111, 0xFFFF, 0}, {112, 0xFFFF, 0}, {113, 0xFFFF, 0}, {114, 0xFFFF, 0}, {115, 0xFFFF, 0},
    {116, 0xFFFF, 0}, {117, 0xFFFF, 0}, {118, 0xFFFF, 0}, {256, 751, 0}, {267, 13239, 0},
    {268, 13240, 0}, {269, 13355, 0}, {270, 13241, 0}, {271, 13277, 0}, {384, 109, 0},
    {385, 110, 0}, {386, 111, 0}, {387, 112, 0}, {388, 113, 0}, {389, 114, 0}, {390, 115, 0},
    {391, 116, 0}, {392, 117, 0}, {393, 118, 0}, {448, 0xFFFF, 0}, {512, 512, 0}, {513, 0xFFFF, 0},
    {514, 0xFFFF, 0}, {515, 0xFFFF, 0}, {517, 0xFFFF, 0}, {518, 0xFFFF, 0}, {519, 0xFFFF, 0},
    {520, 0xFFFF, 0}, {521, 0xFFFF, 0}, {522, 0xFFFF, 0}, {523, 0xFFFF, 0}, {524, 0xFFFF, 0},
    {525, 0xFFFF, 0}, {526, 0xFFFF, 0}, {527, 0xFFFF, 0}, {528, 0xFFFF, 0}, {529, 0xFFFF, 0},
    {530, 0xFFFF, 0}, {531, 0xFFFF, 0}, {532, 0xFFFF, 0}, {533, 0xFFFF, 0}, {534, 0xFFFF, 0},
    {535, 0xFFFF, 0}, {536, 0xFFFF, 0}, {537, 0xFFFF, 0}, {538, 0xFFFF, 0}, {539, 0xFFFF, 0},
    {540, 0xFFFF, 0}, {541, 0xFFFF, 0}, {542, 0xFFFF, 0}, {543, 0xFFFF, 0}, {544, 0xFFFF, 0},
    {545, 0xFFFF, 0}, {546, 0xFFFF, 0}, {547, 0xFFFF, 0}, {548, 0xFFFF, 0}, {549, 0xFFFF, 0},
    {550, 0xFFFF, 0}, {551, 0xFFFF, 0}, {552, 0xFFFF, 0}, {553, 0xFFFF, 0}, {554, 0xFFFF, 0},
    {555, 0xFFFF, 0}, {556, 0xFFFF, 0}, {557, 0xFFFF, 0}, {558, 0xFFFF, 0}, {559, 0xFFFF, 0},
    {560, 0xFFFF, 0}, {561, 0xFFFF, 0}, {562, 0xFFFF, 0}, {1024, 0xFFFF, 0}, {0, 0, 0},
};

// 13 dmDefaultSource
extern const ItemValueMap g_ValueMap_13[] = {
    {1, 2, 0}, {2, 5, 0}, {3, 3, 0}, {4, 8, 0}, {5, 0xFFFF, 0}, {6, 0xFFFF, 0}, {7, 1, 0},
    {8, 0xFFFF, 0}, {9, 0xFFFF, 0}, {10, 0xFFFF, 0}, {11, 169, 0}, {14, 0xFFFF, 0}, {15, 0xFFFF, 0},
    {256, 6, 0}, {257, 0xFFFF, 0}, {258, 0xFFFF, 0}, {259, 0xFFFF, 0}, {260, 0xFFFF, 0},
    {261, 0xFFFF, 0}, {262, 0xFFFF, 0}, {263, 0xFFFF, 0}, {264, 0xFFFF, 0}, {265, 0xFFFF, 0},
    {266, 0xFFFF, 0}, {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0}, {270, 0xFFFF, 0},
    {271, 0xFFFF, 0}, {272, 0xFFFF, 0}, {281, 0xFFFF, 0}, {282, 0xFFFF, 0}, {283, 0xFFFF, 0},
    {284, 0xFFFF, 0}, {285, 0xFFFF, 0}, {286, 0xFFFF, 0}, {287, 0xFFFF, 0}, {288, 0xFFFF, 0},
    {289, 0xFFFF, 0}, {290, 0xFFFF, 0}, {291, 0xFFFF, 0}, {292, 0xFFFF, 0}, {293, 0xFFFF, 0},
    {294, 0xFFFF, 0}, {295, 0xFFFF, 0}, {296, 0xFFFF, 0}, {297, 0xFFFF, 0}, {298, 0xFFFF, 0},
    {299, 0xFFFF, 0}, {0, 0, 0},
};

// 15 dmColor
extern const ItemValueMap g_ValueMap_15[] = {
    {1, 39, 0}, {2, 38, 0}, {0, 0, 0},
};

// 36 vdmUIModeChange
extern const ItemValueMap g_ValueMap_36[] = {
    {0, 2515, 0}, {1, 2514, 0}, {0, 0, 0},
};

// 37 vdmPresetNo
extern const ItemValueMap g_ValueMap_37[] = {
    {0, 119, 0}, {1, 120, 0}, {2, 121, 0}, {3, 122, 0}, {4, 123, 0}, {5, 124, 0}, {6, 125, 0},
    {7, 126, 0}, {8, 127, 0}, {9, 128, 0}, {10, 129, 0}, {11, 130, 0}, {12, 131, 0}, {13, 132, 0},
    {14, 133, 0}, {15, 134, 0}, {0, 0, 0},
};

// 46 vdmOutPaperSize
extern const ItemValueMap g_ValueMap_46[] = {
    {1, 48, 0}, {2, 0xFFFF, 0}, {3, 51, 0}, {4, 0xFFFF, 0}, {5, 49, 0}, {6, 50, 0}, {7, 0xFFFF, 0},
    {8, 40, 0}, {9, 41, 0}, {10, 0xFFFF, 0}, {11, 42, 0}, {12, 45, 0}, {13, 46, 0}, {14, 0xFFFF, 0},
    {15, 0xFFFF, 0}, {16, 0xFFFF, 0}, {17, 0xFFFF, 0}, {18, 0xFFFF, 0}, {19, 0xFFFF, 0},
    {20, 0xFFFF, 0}, {21, 0xFFFF, 0}, {22, 0xFFFF, 0}, {23, 0xFFFF, 0}, {24, 0xFFFF, 0},
    {25, 0xFFFF, 0}, {26, 0xFFFF, 0}, {27, 0xFFFF, 0}, {28, 0xFFFF, 0}, {29, 0xFFFF, 0},
    {30, 0xFFFF, 0}, {31, 0xFFFF, 0}, {32, 0xFFFF, 0}, {33, 0xFFFF, 0}, {34, 0xFFFF, 0},
    {35, 0xFFFF, 0}, {36, 0xFFFF, 0}, {37, 0xFFFF, 0}, {38, 0xFFFF, 0}, {39, 0xFFFF, 0},
    {40, 0xFFFF, 0}, {41, 0xFFFF, 0}, {42, 0xFFFF, 0}, {43, 13481, 0}, {44, 0xFFFF, 0},
    {45, 0xFFFF, 0}, {46, 0xFFFF, 0}, {47, 0xFFFF, 0}, {48, 0xFFFF, 0}, {49, 0xFFFF, 0},
    {50, 0xFFFF, 0}, {51, 0xFFFF, 0}, {52, 0xFFFF, 0}, {53, 0xFFFF, 0}, {54, 0xFFFF, 0},
    {55, 0xFFFF, 0}, {56, 0xFFFF, 0}, {57, 0xFFFF, 0}, {58, 0xFFFF, 0}, {59, 0xFFFF, 0},
    {60, 0xFFFF, 0}, {61, 0xFFFF, 0}, {62, 0xFFFF, 0}, {63, 0xFFFF, 0}, {64, 0xFFFF, 0},
    {65, 0xFFFF, 0}, {66, 0xFFFF, 0}, {67, 0xFFFF, 0}, {68, 0xFFFF, 0}, {69, 0xFFFF, 0},
    {70, 43, 0}, {71, 0xFFFF, 0}, {72, 0xFFFF, 0}, {73, 0xFFFF, 0}, {74, 0xFFFF, 0},
    {75, 0xFFFF, 0}, {76, 0xFFFF, 0}, {77, 0xFFFF, 0}, {78, 0xFFFF, 0}, {79, 0xFFFF, 0},
    {80, 0xFFFF, 0}, {81, 0xFFFF, 0}, {82, 50078, 0}, {83, 0xFFFF, 0}, {84, 0xFFFF, 0},
    {85, 0xFFFF, 0}, {86, 0xFFFF, 0}, {87, 0xFFFF, 0}, {88, 47, 0}, {89, 0xFFFF, 0},
    {90, 0xFFFF, 0}, {91, 0xFFFF, 0}, {92, 0xFFFF, 0}, {93, 0xFFFF, 0}, {94, 0xFFFF, 0},
    {95, 0xFFFF, 0}, {96, 0xFFFF, 0}, {97, 0xFFFF, 0}, {98, 0xFFFF, 0}, {99, 0xFFFF, 0},
    {100, 0xFFFF, 0}, {101, 0xFFFF, 0}, {102, 0xFFFF, 0}, {103, 0xFFFF, 0}, {104, 0xFFFF, 0},
    {105, 0xFFFF, 0}, {106, 0xFFFF, 0}, {107, 0xFFFF, 0}, {108, 0xFFFF, 0}, {109, 0xFFFF, 0},
    {110, 0xFFFF, 0}, {111, 0xFFFF, 0}, {112, 0xFFFF, 0}, {113, 0xFFFF, 0}, {114, 0xFFFF, 0},
    {115, 0xFFFF, 0}, {116, 0xFFFF, 0}, {117, 0xFFFF, 0}, {118, 0xFFFF, 0}, {256, 0xFFFF, 0},
    {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0}, {270, 0xFFFF, 0}, {271, 0xFFFF, 0},
    {384, 109, 0}, {385, 110, 0}, {386, 111, 0}, {387, 112, 0}, {388, 113, 0}, {389, 114, 0},
    {390, 115, 0}, {391, 116, 0}, {392, 117, 0}, {393, 118, 0}, {448, 751, 0}, {512, 512, 0},
    {513, 0xFFFF, 0}, {514, 0xFFFF, 0}, {515, 0xFFFF, 0}, {517, 0xFFFF, 0}, {518, 0xFFFF, 0},
    {519, 0xFFFF, 0}, {520, 0xFFFF, 0}, {521, 0xFFFF, 0}, {522, 0xFFFF, 0}, {523, 0xFFFF, 0},
    {524, 0xFFFF, 0}, {525, 0xFFFF, 0}, {526, 0xFFFF, 0}, {527, 0xFFFF, 0}, {528, 0xFFFF, 0},
    {529, 0xFFFF, 0}, {530, 0xFFFF, 0}, {531, 0xFFFF, 0}, {532, 0xFFFF, 0}, {533, 0xFFFF, 0},
    {534, 0xFFFF, 0}, {535, 0xFFFF, 0}, {536, 0xFFFF, 0}, {537, 0xFFFF, 0}, {538, 0xFFFF, 0},
    {539, 0xFFFF, 0}, {540, 0xFFFF, 0}, {541, 0xFFFF, 0}, {542, 0xFFFF, 0}, {543, 0xFFFF, 0},
    {544, 0xFFFF, 0}, {545, 0xFFFF, 0}, {546, 0xFFFF, 0}, {547, 0xFFFF, 0}, {548, 0xFFFF, 0},
    {549, 0xFFFF, 0}, {550, 0xFFFF, 0}, {551, 0xFFFF, 0}, {552, 0xFFFF, 0}, {553, 0xFFFF, 0},
    {554, 0xFFFF, 0}, {555, 0xFFFF, 0}, {556, 0xFFFF, 0}, {557, 0xFFFF, 0}, {558, 0xFFFF, 0},
    {559, 0xFFFF, 0}, {560, 0xFFFF, 0}, {561, 0xFFFF, 0}, {562, 0xFFFF, 0}, {1024, 52, 0},
    {1025, 0xFFFF, 0}, {1026, 0xFFFF, 0}, {1027, 0xFFFF, 0}, {1028, 0xFFFF, 0}, {0, 0, 0},
};

// 53 vdmOutputTrayID
extern const ItemValueMap g_ValueMap_53[] = {
    {0, 24, 0}, {1, 0xFFFF, 0}, {2, 25, 0}, {3, 0xFFFF, 0}, {4, 0xFFFF, 0}, {5, 0xFFFF, 0},
    {6, 0xFFFF, 0}, {7, 0xFFFF, 0}, {8, 0xFFFF, 0}, {9, 0xFFFF, 0}, {10, 0xFFFF, 0},
    {11, 0xFFFF, 0}, {12, 0xFFFF, 0}, {13, 428, 0}, {14, 0xFFFF, 0}, {15, 29, 0}, {16, 30, 0},
    {17, 31, 0}, {18, 32, 0}, {19, 0xFFFF, 0}, {20, 0xFFFF, 0}, {21, 0xFFFF, 0}, {22, 0xFFFF, 0},
    {23, 0xFFFF, 0}, {24, 0xFFFF, 0}, {25, 0xFFFF, 0}, {26, 0xFFFF, 0}, {27, 0xFFFF, 0},
    {28, 0xFFFF, 0}, {29, 0xFFFF, 0}, {30, 0xFFFF, 0}, {31, 0xFFFF, 0}, {32, 0xFFFF, 0},
    {33, 0xFFFF, 0}, {34, 0xFFFF, 0}, {35, 0xFFFF, 0}, {36, 26, 0}, {37, 430, 0}, {38, 429, 0},
    {39, 0xFFFF, 0}, {40, 0xFFFF, 0}, {41, 0xFFFF, 0}, {42, 0xFFFF, 0}, {43, 0xFFFF, 0},
    {44, 0xFFFF, 0}, {45, 0xFFFF, 0}, {46, 0xFFFF, 0}, {47, 0xFFFF, 0}, {48, 0xFFFF, 0},
    {49, 0xFFFF, 0}, {128, 0xFFFF, 0}, {129, 0xFFFF, 0}, {0, 0, 0},
};

// 54 vdmMediaType
extern const ItemValueMap g_ValueMap_54[] = {
    {1, 10, 0}, {2, 13, 0}, {3, 802, 0}, {257, 13545, 0}, {258, 13012, 0}, {259, 0xFFFF, 0},
    {260, 11, 0}, {261, 0xFFFF, 0}, {262, 20, 0}, {263, 0xFFFF, 0}, {264, 16, 0}, {265, 17, 0},
    {266, 0xFFFF, 0}, {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0}, {270, 0xFFFF, 0},
    {271, 431, 0}, {272, 0xFFFF, 0}, {273, 0xFFFF, 0}, {274, 496, 0}, {275, 0xFFFF, 0},
    {276, 13366, 0}, {279, 0xFFFF, 0}, {280, 0xFFFF, 0}, {281, 0xFFFF, 0}, {282, 0xFFFF, 0},
    {283, 0xFFFF, 0}, {284, 0xFFFF, 0}, {285, 0xFFFF, 0}, {286, 0xFFFF, 0}, {287, 0xFFFF, 0},
    {288, 0xFFFF, 0}, {289, 0xFFFF, 0}, {290, 0xFFFF, 0}, {291, 13013, 0}, {292, 0xFFFF, 0},
    {293, 13546, 0}, {294, 0xFFFF, 0}, {295, 0xFFFF, 0}, {296, 0xFFFF, 0}, {297, 0xFFFF, 0},
    {298, 13499, 0}, {299, 0xFFFF, 0}, {300, 50077, 0}, {301, 9, 0}, {302, 13572, 0},
    {385, 0xFFFF, 0}, {386, 0xFFFF, 0}, {513, 409, 0}, {514, 0xFFFF, 0}, {515, 13547, 0},
    {516, 0xFFFF, 0}, {517, 497, 0}, {518, 0xFFFF, 0}, {519, 13570, 0}, {520, 0xFFFF, 0},
    {1025, 0xFFFF, 0}, {1026, 0xFFFF, 0}, {1027, 0xFFFF, 0}, {1028, 0xFFFF, 0}, {1029, 0xFFFF, 0},
    {1030, 0xFFFF, 0}, {1031, 0xFFFF, 0}, {1032, 0xFFFF, 0}, {1033, 0xFFFF, 0}, {1034, 0xFFFF, 0},
    {1035, 0xFFFF, 0}, {1036, 0xFFFF, 0}, {1037, 0xFFFF, 0}, {1038, 0xFFFF, 0}, {1039, 0xFFFF, 0},
    {1040, 0xFFFF, 0}, {0, 0, 0},
};

// 87 vdmScaleType
extern const ItemValueMap g_ValueMap_87[] = {
    {0, 0xFFFF, 0}, {1, 62, 0}, {2, 61, 0}, {3, 63, 0}, {0, 0, 0},
};

// 91 vdmNUPPOSTKind
extern const ItemValueMap g_ValueMap_91[] = {
    {1, 64, 0}, {2, 65, 0}, {3, 66, 0}, {4, 67, 0}, {5, 0xFFFF, 0}, {6, 0xFFFF, 0}, {7, 0xFFFF, 0},
    {8, 0xFFFF, 0}, {9, 203, 0}, {10, 0xFFFF, 0}, {11, 0xFFFF, 0}, {16, 0xFFFF, 0}, {17, 0xFFFF, 0},
    {18, 0xFFFF, 0}, {19, 0xFFFF, 0}, {20, 0xFFFF, 0}, {0, 0, 0},
};

// 92 vdmNUPType
extern const ItemValueMap g_ValueMap_92[] = {
    {0, 0xFFFF, 0}, {1, 6245, 0}, {2, 6246, 0}, {3, 6291, 0}, {17, 0xFFFF, 0}, {18, 0xFFFF, 0},
    {33, 6249, 0}, {34, 6250, 0}, {35, 0xFFFF, 0}, {36, 0xFFFF, 0}, {37, 6248, 0}, {38, 6247, 0},
    {39, 0xFFFF, 0}, {40, 0xFFFF, 0}, {49, 0xFFFF, 0}, {65, 6257, 0}, {66, 6258, 0},
    {67, 0xFFFF, 0}, {68, 0xFFFF, 0}, {69, 6256, 0}, {70, 6255, 0}, {71, 0xFFFF, 0},
    {72, 0xFFFF, 0}, {81, 0xFFFF, 0}, {97, 6261, 0}, {98, 6262, 0}, {99, 0xFFFF, 0},
    {100, 0xFFFF, 0}, {101, 6260, 0}, {102, 6259, 0}, {103, 0xFFFF, 0}, {104, 0xFFFF, 0},
    {113, 0xFFFF, 0}, {129, 0xFFFF, 0}, {130, 0xFFFF, 0}, {161, 0xFFFF, 0}, {162, 0xFFFF, 0},
    {163, 0xFFFF, 0}, {164, 0xFFFF, 0}, {32769, 6263, 0}, {32770, 6264, 0}, {32771, 6265, 0},
    {32772, 0xFFFF, 0}, {0, 0, 0}, {0, 0xFFFF, 0}, {1, 6245, 0}, {2, 6246, 0}, {3, 6291, 0},
    {17, 0xFFFF, 0}, {18, 0xFFFF, 0}, {33, 6292, 0}, {34, 6293, 0}, {35, 0xFFFF, 0},
    {36, 0xFFFF, 0}, {37, 6294, 0}, {38, 6295, 0}, {39, 0xFFFF, 0}, {40, 0xFFFF, 0},
    {49, 0xFFFF, 0}, {65, 6300, 0}, {66, 6301, 0}, {67, 0xFFFF, 0}, {68, 0xFFFF, 0}, {69, 6302, 0},
    {70, 6303, 0}, {71, 0xFFFF, 0}, {72, 0xFFFF, 0}, {81, 0xFFFF, 0}, {97, 6287, 0}, {98, 6288, 0},
    {99, 0xFFFF, 0}, {100, 0xFFFF, 0}, {101, 6289, 0}, {102, 6290, 0}, {103, 0xFFFF, 0},
    {104, 0xFFFF, 0}, {113, 0xFFFF, 0}, {129, 0xFFFF, 0}, {130, 0xFFFF, 0}, {161, 0xFFFF, 0},
    {162, 0xFFFF, 0}, {163, 0xFFFF, 0}, {164, 0xFFFF, 0}, {32769, 6304, 0}, {32770, 6305, 0},
    {32771, 6306, 0}, {32772, 0xFFFF, 0}, {0, 0, 0},
};

// 94 vdmDuplexType
extern const ItemValueMap g_ValueMap_94[] = {
    {0, 0xFFFF, 0}, {1, 6329, 0}, {2, 6328, 0}, {3, 6327, 0}, {17, 6345, 0}, {18, 6333, 0},
    {19, 6332, 0}, {20, 6344, 0}, {21, 6331, 0}, {22, 6330, 0}, {0, 0, 0}, {0, 0xFFFF, 0},
    {1, 6343, 0}, {2, 6342, 0}, {3, 6341, 0}, {17, 6345, 0}, {18, 6333, 0}, {19, 6332, 0},
    {20, 6344, 0}, {21, 6331, 0}, {22, 6330, 0}, {0, 0, 0},
};

// 95 vdmShiftDir
extern const ItemValueMap g_ValueMap_95[] = {
    {0, 72, 0}, {1, 551, 0}, {2, 552, 0}, {3, 553, 0}, {4, 554, 0}, {0, 0, 0},
};

// 108 vdmHFDatePosi
extern const ItemValueMap g_ValueMap_108[] = {
    {0, 0xFFFF, 0}, {1, 701, 0}, {2, 702, 0}, {3, 703, 0}, {4, 704, 0}, {5, 705, 0}, {6, 706, 0},
    {0, 0, 0},
};

// 109 vdmHFDateForm
extern const ItemValueMap g_ValueMap_109[] = {
    {0, 711, 0}, {1, 712, 0}, {2, 713, 0}, {3, 714, 0}, {4, 715, 0}, {5, 716, 0}, {16, 717, 0},
    {17, 718, 0}, {18, 719, 0}, {19, 720, 0}, {20, 721, 0}, {21, 722, 0}, {0, 0, 0},
};

// 110 vdmHFPagePosi
extern const ItemValueMap g_ValueMap_110[] = {
    {0, 0xFFFF, 0}, {1, 701, 0}, {2, 702, 0}, {3, 703, 0}, {4, 704, 0}, {5, 705, 0}, {6, 706, 0},
    {7, 13080, 0}, {8, 13078, 0}, {9, 13081, 0}, {10, 13079, 0}, {11, 13087, 0}, {12, 13084, 0},
    {13, 0xFFFF, 0}, {14, 0xFFFF, 0}, {15, 13085, 0}, {16, 13082, 0}, {0, 0, 0},
};

// 111 vdmHFPageForm
extern const ItemValueMap g_ValueMap_111[] = {
    {0, 734, 0}, {1, 731, 0}, {2, 732, 0}, {3, 733, 0}, {4, 735, 0}, {0, 0, 0},
};

// 112 vdmHFStrPosi
extern const ItemValueMap g_ValueMap_112[] = {
    {0, 0xFFFF, 0}, {1, 701, 0}, {2, 702, 0}, {3, 703, 0}, {4, 704, 0}, {5, 705, 0}, {6, 706, 0},
    {0, 0, 0},
};

// 113 vdmHFStrForm
extern const ItemValueMap g_ValueMap_113[] = {
    {0, 741, 0}, {1, 742, 0}, {2, 743, 0}, {0, 0, 0},
};

// 119 vdmSortType
extern const ItemValueMap g_ValueMap_119[] = {
    {0, 0xFFFF, 0}, {1, 2184, 0}, {2, 0xFFFF, 0}, {3, 0xFFFF, 0}, {4, 2185, 0}, {5, 0xFFFF, 0},
    {6, 2186, 0}, {0, 0, 0},
};

// 120 vdmPunchType
extern const ItemValueMap g_ValueMap_120[] = {
    {0, 0xFFFF, 0}, {1, 6396, 0}, {2, 6397, 0}, {3, 6395, 0}, {17, 0xFFFF, 0}, {18, 0xFFFF, 0},
    {19, 0xFFFF, 0}, {33, 0xFFFF, 0}, {34, 0xFFFF, 0}, {35, 0xFFFF, 0}, {49, 0xFFFF, 0},
    {50, 0xFFFF, 0}, {51, 0xFFFF, 0}, {65, 0xFFFF, 0}, {66, 0xFFFF, 0}, {67, 0xFFFF, 0},
    {68, 0xFFFF, 0}, {69, 0xFFFF, 0}, {0, 0, 0}, {0, 0xFFFF, 0}, {1, 6403, 0}, {2, 6402, 0},
    {3, 6401, 0}, {17, 0xFFFF, 0}, {18, 0xFFFF, 0}, {19, 0xFFFF, 0}, {33, 0xFFFF, 0},
    {34, 0xFFFF, 0}, {35, 0xFFFF, 0}, {49, 0xFFFF, 0}, {50, 0xFFFF, 0}, {51, 0xFFFF, 0},
    {65, 0xFFFF, 0}, {66, 0xFFFF, 0}, {67, 0xFFFF, 0}, {68, 0xFFFF, 0}, {69, 0xFFFF, 0}, {0, 0, 0},
};

// 121 vdmStapleType
extern const ItemValueMap g_ValueMap_121[] = {
    {0, 0xFFFF, 0}, {1, 0xFFFF, 0}, {2, 0xFFFF, 0}, {17, 0xFFFF, 0}, {18, 0xFFFF, 0}, {33, 6360, 0},
    {34, 6357, 0}, {49, 6903, 0}, {50, 6901, 0}, {65, 6362, 0}, {66, 6363, 0}, {67, 6361, 0},
    {68, 6382, 0}, {0, 0, 0}, {0, 0xFFFF, 0}, {1, 0xFFFF, 0}, {2, 0xFFFF, 0}, {17, 0xFFFF, 0},
    {18, 0xFFFF, 0}, {33, 6378, 0}, {34, 6377, 0}, {49, 6904, 0}, {50, 6902, 0}, {65, 6384, 0},
    {66, 6383, 0}, {67, 6381, 0}, {68, 6364, 0}, {0, 0, 0},
};

// 122 vdmMarkPaperType
extern const ItemValueMap g_ValueMap_122[] = {
    {0, 0xFFFF, 0}, {1, 2447, 0}, {2, 2448, 0}, {0, 0, 0},
};

// 123 vdmMPInputTray
extern const ItemValueMap g_ValueMap_123[] = {
    {1, 2, 0}, {2, 5, 0}, {3, 3, 0}, {4, 8, 0}, {5, 0xFFFF, 0}, {6, 0xFFFF, 0}, {7, 0xFFFF, 0},
    {8, 0xFFFF, 0}, {9, 0xFFFF, 0}, {10, 0xFFFF, 0}, {11, 169, 0}, {14, 0xFFFF, 0}, {15, 0xFFFF, 0},
    {256, 6, 0}, {257, 0xFFFF, 0}, {258, 0xFFFF, 0}, {259, 0xFFFF, 0}, {260, 0xFFFF, 0},
    {261, 0xFFFF, 0}, {262, 0xFFFF, 0}, {263, 0xFFFF, 0}, {264, 0xFFFF, 0}, {265, 0xFFFF, 0},
    {266, 0xFFFF, 0}, {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0}, {270, 0xFFFF, 0},
    {271, 0xFFFF, 0}, {272, 0xFFFF, 0}, {281, 0xFFFF, 0}, {282, 0xFFFF, 0}, {283, 0xFFFF, 0},
    {284, 0xFFFF, 0}, {285, 0xFFFF, 0}, {286, 0xFFFF, 0}, {287, 0xFFFF, 0}, {288, 0xFFFF, 0},
    {289, 0xFFFF, 0}, {290, 0xFFFF, 0}, {291, 0xFFFF, 0}, {292, 0xFFFF, 0}, {293, 0xFFFF, 0},
    {294, 0xFFFF, 0}, {295, 0xFFFF, 0}, {296, 0xFFFF, 0}, {297, 0xFFFF, 0}, {298, 0xFFFF, 0},
    {299, 0xFFFF, 0}, {0, 0, 0},
};

// 124 vdmCoverType
extern const ItemValueMap g_ValueMap_124[] = {
    {0, 0xFFFF, 0}, {1, 2431, 0}, {2, 2435, 0}, {3, 2436, 0}, {0, 0, 0},
};

// 125 vdmCoverInputTray
extern const ItemValueMap g_ValueMap_125[] = {
    {1, 2, 0}, {2, 5, 0}, {3, 3, 0}, {4, 8, 0}, {5, 0xFFFF, 0}, {6, 0xFFFF, 0}, {7, 0xFFFF, 0},
    {8, 0xFFFF, 0}, {9, 0xFFFF, 0}, {10, 0xFFFF, 0}, {11, 169, 0}, {14, 0xFFFF, 0}, {15, 0xFFFF, 0},
    {256, 6, 0}, {257, 0xFFFF, 0}, {258, 0xFFFF, 0}, {259, 0xFFFF, 0}, {260, 0xFFFF, 0},
    {261, 0xFFFF, 0}, {262, 0xFFFF, 0}, {263, 0xFFFF, 0}, {264, 0xFFFF, 0}, {265, 0xFFFF, 0},
    {266, 0xFFFF, 0}, {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0}, {270, 0xFFFF, 0},
    {271, 0xFFFF, 0}, {272, 0xFFFF, 0}, {281, 0xFFFF, 0}, {282, 0xFFFF, 0}, {283, 0xFFFF, 0},
    {284, 0xFFFF, 0}, {285, 0xFFFF, 0}, {286, 0xFFFF, 0}, {287, 0xFFFF, 0}, {288, 0xFFFF, 0},
    {289, 0xFFFF, 0}, {290, 0xFFFF, 0}, {291, 0xFFFF, 0}, {292, 0xFFFF, 0}, {293, 0xFFFF, 0},
    {294, 0xFFFF, 0}, {295, 0xFFFF, 0}, {296, 0xFFFF, 0}, {297, 0xFFFF, 0}, {298, 0xFFFF, 0},
    {299, 0xFFFF, 0}, {0, 0, 0},
};

// 126 vdmBackCoverType (the back-cover dialog's print types; 1 is no type of its own)
extern const ItemValueMap g_ValueMap_126[] = {
    {0, 2747, 0}, {1, 0xFFFF, 0}, {2, 2746, 0}, {3, 2745, 0}, {0, 0, 0},
};

// 127 vdmBackCoverInputTray (the trays of the cover's tray choice)
extern const ItemValueMap g_ValueMap_127[] = {
    {1, 2, 0}, {2, 5, 0}, {3, 3, 0}, {4, 8, 0}, {5, 0xFFFF, 0}, {6, 0xFFFF, 0}, {7, 0xFFFF, 0},
    {8, 0xFFFF, 0}, {9, 0xFFFF, 0}, {10, 0xFFFF, 0}, {11, 169, 0}, {14, 0xFFFF, 0}, {15, 0xFFFF, 0},
    {256, 6, 0}, {257, 0xFFFF, 0}, {258, 0xFFFF, 0}, {259, 0xFFFF, 0}, {260, 0xFFFF, 0},
    {261, 0xFFFF, 0}, {262, 0xFFFF, 0}, {263, 0xFFFF, 0}, {264, 0xFFFF, 0}, {265, 0xFFFF, 0},
    {266, 0xFFFF, 0}, {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0}, {270, 0xFFFF, 0},
    {271, 0xFFFF, 0}, {272, 0xFFFF, 0}, {281, 0xFFFF, 0}, {282, 0xFFFF, 0}, {283, 0xFFFF, 0},
    {284, 0xFFFF, 0}, {285, 0xFFFF, 0}, {286, 0xFFFF, 0}, {287, 0xFFFF, 0}, {288, 0xFFFF, 0},
    {289, 0xFFFF, 0}, {290, 0xFFFF, 0}, {291, 0xFFFF, 0}, {292, 0xFFFF, 0}, {293, 0xFFFF, 0},
    {294, 0xFFFF, 0}, {295, 0xFFFF, 0}, {296, 0xFFFF, 0}, {297, 0xFFFF, 0}, {298, 0xFFFF, 0},
    {299, 0xFFFF, 0}, {0, 0, 0},
};

// 128 vdmAdjustMode
extern const ItemValueMap g_ValueMap_128[] = {
    {0, 2633, 0}, {1, 2634, 0}, {0, 0, 0},
};

// 129 vdmAdjustObject
extern const ItemValueMap g_ValueMap_129[] = {
    {0, 2635, 0}, {1, 2636, 0}, {2, 2637, 0}, {0, 0, 0},
};

// 131 vdmICMType
extern const ItemValueMap g_ValueMap_131[] = {
    {0, 422, 0}, {1, 423, 0}, {2, 0xFFFF, 0}, {0, 0, 0},
};

// 132 vdmICMIntent
extern const ItemValueMap g_ValueMap_132[] = {
    {0, 427, 0}, {1, 426, 0}, {2, 425, 0}, {3, 424, 0}, {0, 0, 0},
};

// 133 vdmColorMatchingMode
extern const ItemValueMap g_ValueMap_133[] = {
    {0, 96, 0}, {1, 97, 0}, {2, 98, 0}, {3, 0xFFFF, 0}, {4, 0xFFFF, 0}, {5, 0xFFFF, 0}, {6, 581, 0},
    {7, 0xFFFF, 0}, {8, 0xFFFF, 0}, {16, 0xFFFF, 0}, {32, 0xFFFF, 0}, {33, 0xFFFF, 0},
    {34, 0xFFFF, 0}, {35, 0xFFFF, 0}, {36, 0xFFFF, 0}, {37, 0xFFFF, 0}, {128, 401, 0},
    {129, 402, 0}, {130, 403, 0}, {131, 404, 0}, {132, 0xFFFF, 0}, {200, 565, 0}, {201, 566, 0},
    {202, 567, 0}, {203, 568, 0}, {204, 569, 0}, {205, 570, 0}, {206, 571, 0}, {207, 572, 0},
    {208, 573, 0}, {209, 574, 0}, {210, 575, 0}, {211, 576, 0}, {212, 577, 0}, {213, 578, 0},
    {214, 579, 0}, {215, 580, 0}, {0, 0, 0},
};

// 134 vdmColorMode
extern const ItemValueMap g_ValueMap_134[] = {
    {0, 99, 0}, {1, 101, 0}, {2, 100, 0}, {3, 0xFFFF, 0}, {4, 0xFFFF, 0}, {16, 0xFFFF, 0},
    {128, 401, 0}, {129, 402, 0}, {130, 403, 0}, {131, 404, 0}, {132, 0xFFFF, 0}, {255, 923, 0},
    {0, 0, 0},
};

// 137 vdmDitherType
extern const ItemValueMap g_ValueMap_137[] = {
    {257, 0xFFFF, 0}, {258, 94, 0}, {259, 93, 0}, {260, 95, 0}, {261, 0xFFFF, 0}, {262, 437, 0},
    {263, 438, 0}, {384, 0xFFFF, 0}, {385, 0xFFFF, 0}, {512, 405, 0}, {513, 406, 0}, {514, 407, 0},
    {515, 408, 0}, {516, 0xFFFF, 0}, {0, 0, 0},
};

// 152 vdmDstResolutionBoth
extern const ItemValueMap g_ValueMap_152[] = {
    {1, 435, 0}, {2, 0xFFFF, 0}, {3, 341, 0}, {4, 343, 0}, {5, 0xFFFF, 0}, {6, 0xFFFF, 0},
    {7, 0xFFFF, 0}, {17, 342, 0}, {18, 434, 0}, {19, 0xFFFF, 0}, {20, 0xFFFF, 0}, {33, 0xFFFF, 0},
    {34, 0xFFFF, 0}, {35, 0xFFFF, 0}, {36, 0xFFFF, 0}, {37, 0xFFFF, 0}, {0, 0, 0},
};

// 171 vdmDspUnit
extern const ItemValueMap g_ValueMap_171[] = {
    {0, 2182, 0}, {1, 2183, 0}, {0, 0, 0},
};

// 173 vdmExtPrintArea
extern const ItemValueMap g_ValueMap_173[] = {
    {0, 836, 0}, {1, 59, 0}, {2, 58, 0}, {3, 0xFFFF, 0}, {4, 0xFFFF, 0}, {5, 0xFFFF, 0}, {0, 0, 0},
};

// 177 vdmPrintMacro
extern const ItemValueMap g_ValueMap_177[] = {
    {0, 2122, 0}, {1, 2126, 0}, {2, 2127, 0}, {3, 2128, 0}, {17, 0xFFFF, 0}, {20, 2883, 0},
    {64, 2481, 0}, {0, 0, 0},
};

// 178 vdmBalanceMacro
extern const ItemValueMap g_ValueMap_178[] = {
    {16, 0xFFFF, 0}, {17, 2132, 0}, {18, 2131, 0}, {19, 0xFFFF, 0}, {20, 3197, 0}, {32, 0xFFFF, 0},
    {0, 0, 0},
};

// 179 vdmUserPrintMacro
extern const ItemValueMap g_ValueMap_179[] = {
    {32, 135, 0}, {33, 136, 0}, {34, 137, 0}, {35, 138, 0}, {36, 139, 0}, {37, 140, 0},
    {38, 141, 0}, {39, 142, 0}, {160, 0xFFFF, 0}, {0, 0, 0},
};

// 180 vdmTTFont
extern const ItemValueMap g_ValueMap_180[] = {
    {1, 2284, 0}, {2, 2285, 0}, {3, 2286, 0}, {4, 0xFFFF, 0}, {5, 0xFFFF, 0}, {6, 0xFFFF, 0},
    {0, 0, 0},
};

// 181 vdmResBorder
extern const ItemValueMap g_ValueMap_181[] = {
    {0, 90, 0}, {1, 91, 0}, {2, 0xFFFF, 0}, {3, 89, 0}, {4, 13537, 0}, {0, 0, 0},
};

// 200 vdmTonerSave
extern const ItemValueMap g_ValueMap_200[] = {
    {0, 0xFFFF, 0}, {1, 106, 0}, {2, 107, 0}, {0, 0, 0},
};

// 201 vdmEmulation
extern const ItemValueMap g_ValueMap_201[] = {
    {0, 155, 0}, {1, 0xFFFF, 0}, {2, 0xFFFF, 0}, {3, 0xFFFF, 0}, {4, 78, 0}, {5, 0xFFFF, 0},
    {6, 77, 0}, {7, 0xFFFF, 0}, {8, 83, 0}, {9, 80, 0}, {10, 81, 0}, {11, 79, 0}, {12, 82, 0},
    {13, 168, 0}, {14, 0xFFFF, 0}, {32, 289, 0}, {33, 290, 0}, {34, 291, 0}, {35, 292, 0},
    {36, 293, 0}, {37, 294, 0}, {38, 295, 0}, {39, 296, 0}, {40, 297, 0}, {41, 298, 0},
    {42, 299, 0}, {43, 300, 0}, {44, 301, 0}, {45, 302, 0}, {46, 303, 0}, {47, 304, 0},
    {255, 76, 0}, {0, 0, 0},
};

// 209 vdmPrnMethod
extern const ItemValueMap g_ValueMap_209[] = {
    {0, 53, 0}, {1, 57, 0}, {2, 55, 0}, {3, 56, 0}, {4, 0xFFFF, 0}, {5, 54, 0}, {6, 0xFFFF, 0},
    {7, 432, 0}, {8, 13290, 0}, {9, 13291, 0}, {10, 13341, 0}, {0, 0, 0},
};

// 227 vdmLoadShare
extern const ItemValueMap g_ValueMap_227[] = {
    {0, 2669, 0}, {1, 2670, 0}, {2, 2671, 0}, {16, 2672, 0}, {17, 2673, 0}, {18, 2674, 0},
    {0, 0, 0},
};

// 342 vdmPaperFreeSizeTray
extern const ItemValueMap g_ValueMap_342[] = {
    {1, 2, 0}, {2, 5, 0}, {3, 3, 0}, {4, 8, 0}, {5, 0xFFFF, 0}, {6, 0xFFFF, 0}, {7, 0xFFFF, 0},
    {8, 0xFFFF, 0}, {9, 0xFFFF, 0}, {10, 0xFFFF, 0}, {11, 0xFFFF, 0}, {14, 0xFFFF, 0},
    {15, 0xFFFF, 0}, {256, 0xFFFF, 0}, {257, 0xFFFF, 0}, {258, 0xFFFF, 0}, {259, 0xFFFF, 0},
    {260, 0xFFFF, 0}, {261, 0xFFFF, 0}, {262, 0xFFFF, 0}, {263, 0xFFFF, 0}, {264, 0xFFFF, 0},
    {265, 0xFFFF, 0}, {266, 0xFFFF, 0}, {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0},
    {270, 0xFFFF, 0}, {271, 0xFFFF, 0}, {272, 0xFFFF, 0}, {281, 0xFFFF, 0}, {282, 0xFFFF, 0},
    {283, 0xFFFF, 0}, {284, 0xFFFF, 0}, {285, 0xFFFF, 0}, {286, 0xFFFF, 0}, {287, 0xFFFF, 0},
    {288, 0xFFFF, 0}, {289, 0xFFFF, 0}, {290, 0xFFFF, 0}, {291, 0xFFFF, 0}, {292, 0xFFFF, 0},
    {293, 0xFFFF, 0}, {294, 0xFFFF, 0}, {295, 0xFFFF, 0}, {296, 0xFFFF, 0}, {297, 0xFFFF, 0},
    {298, 0xFFFF, 0}, {299, 0xFFFF, 0}, {0, 0, 0},
};

// 343 vdmPaperFreeSizeOrient
extern const ItemValueMap g_ValueMap_343[] = {
    {1, 2701, 0}, {2, 2702, 0}, {0, 0, 0},
};

// 346 vdmPrintFreeSizeTray
extern const ItemValueMap g_ValueMap_346[] = {
    {1, 2, 0}, {2, 5, 0}, {3, 3, 0}, {4, 8, 0}, {5, 0xFFFF, 0}, {6, 0xFFFF, 0}, {7, 0xFFFF, 0},
    {8, 0xFFFF, 0}, {9, 0xFFFF, 0}, {10, 0xFFFF, 0}, {11, 0xFFFF, 0}, {14, 0xFFFF, 0},
    {15, 0xFFFF, 0}, {256, 0xFFFF, 0}, {257, 0xFFFF, 0}, {258, 0xFFFF, 0}, {259, 0xFFFF, 0},
    {260, 0xFFFF, 0}, {261, 0xFFFF, 0}, {262, 0xFFFF, 0}, {263, 0xFFFF, 0}, {264, 0xFFFF, 0},
    {265, 0xFFFF, 0}, {266, 0xFFFF, 0}, {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0},
    {270, 0xFFFF, 0}, {271, 0xFFFF, 0}, {272, 0xFFFF, 0}, {281, 0xFFFF, 0}, {282, 0xFFFF, 0},
    {283, 0xFFFF, 0}, {284, 0xFFFF, 0}, {285, 0xFFFF, 0}, {286, 0xFFFF, 0}, {287, 0xFFFF, 0},
    {288, 0xFFFF, 0}, {289, 0xFFFF, 0}, {290, 0xFFFF, 0}, {291, 0xFFFF, 0}, {292, 0xFFFF, 0},
    {293, 0xFFFF, 0}, {294, 0xFFFF, 0}, {295, 0xFFFF, 0}, {296, 0xFFFF, 0}, {297, 0xFFFF, 0},
    {298, 0xFFFF, 0}, {299, 0xFFFF, 0}, {0, 0, 0},
};

// 347 vdmPrintFreeSizeOrient
extern const ItemValueMap g_ValueMap_347[] = {
    {1, 2701, 0}, {2, 2702, 0}, {0, 0, 0},
};

// 404 vdmCoverMediaType
extern const ItemValueMap g_ValueMap_404[] = {
    {1, 10, 0}, {2, 13, 0}, {3, 802, 0}, {257, 13545, 0}, {258, 13012, 0}, {259, 0xFFFF, 0},
    {260, 11, 0}, {261, 0xFFFF, 0}, {262, 20, 0}, {263, 0xFFFF, 0}, {264, 16, 0}, {265, 17, 0},
    {266, 0xFFFF, 0}, {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0}, {270, 0xFFFF, 0},
    {271, 431, 0}, {272, 0xFFFF, 0}, {273, 0xFFFF, 0}, {274, 0xFFFF, 0}, {275, 0xFFFF, 0},
    {276, 13366, 0}, {279, 0xFFFF, 0}, {280, 0xFFFF, 0}, {281, 0xFFFF, 0}, {282, 0xFFFF, 0},
    {283, 0xFFFF, 0}, {284, 0xFFFF, 0}, {285, 0xFFFF, 0}, {286, 0xFFFF, 0}, {287, 0xFFFF, 0},
    {288, 0xFFFF, 0}, {289, 0xFFFF, 0}, {290, 0xFFFF, 0}, {291, 13013, 0}, {292, 0xFFFF, 0},
    {293, 13546, 0}, {294, 0xFFFF, 0}, {295, 0xFFFF, 0}, {296, 0xFFFF, 0}, {297, 0xFFFF, 0},
    {298, 13499, 0}, {299, 0xFFFF, 0}, {300, 0xFFFF, 0}, {301, 0xFFFF, 0}, {302, 13572, 0},
    {385, 0xFFFF, 0}, {386, 0xFFFF, 0}, {513, 409, 0}, {514, 0xFFFF, 0}, {515, 13547, 0},
    {516, 0xFFFF, 0}, {517, 0xFFFF, 0}, {518, 0xFFFF, 0}, {519, 13570, 0}, {520, 0xFFFF, 0},
    {1025, 0xFFFF, 0}, {1026, 0xFFFF, 0}, {1027, 0xFFFF, 0}, {1028, 0xFFFF, 0}, {1029, 0xFFFF, 0},
    {1030, 0xFFFF, 0}, {1031, 0xFFFF, 0}, {1032, 0xFFFF, 0}, {1033, 0xFFFF, 0}, {1034, 0xFFFF, 0},
    {1035, 0xFFFF, 0}, {1036, 0xFFFF, 0}, {1037, 0xFFFF, 0}, {1038, 0xFFFF, 0}, {1039, 0xFFFF, 0},
    {1040, 0xFFFF, 0}, {0, 0, 0},
};

// 405 vdmBackCoverMediaType (the media types of the cover's media type choice)
extern const ItemValueMap g_ValueMap_405[] = {
    {1, 10, 0}, {2, 13, 0}, {3, 802, 0}, {257, 13545, 0}, {258, 13012, 0}, {259, 0xFFFF, 0},
    {260, 11, 0}, {261, 0xFFFF, 0}, {262, 20, 0}, {263, 0xFFFF, 0}, {264, 16, 0}, {265, 17, 0},
    {266, 0xFFFF, 0}, {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0}, {270, 0xFFFF, 0},
    {271, 431, 0}, {272, 0xFFFF, 0}, {273, 0xFFFF, 0}, {274, 0xFFFF, 0}, {275, 0xFFFF, 0},
    {276, 13366, 0}, {279, 0xFFFF, 0}, {280, 0xFFFF, 0}, {281, 0xFFFF, 0}, {282, 0xFFFF, 0},
    {283, 0xFFFF, 0}, {284, 0xFFFF, 0}, {285, 0xFFFF, 0}, {286, 0xFFFF, 0}, {287, 0xFFFF, 0},
    {288, 0xFFFF, 0}, {289, 0xFFFF, 0}, {290, 0xFFFF, 0}, {291, 13013, 0}, {292, 0xFFFF, 0},
    {293, 13546, 0}, {294, 0xFFFF, 0}, {295, 0xFFFF, 0}, {296, 0xFFFF, 0}, {297, 0xFFFF, 0},
    {298, 13499, 0}, {299, 0xFFFF, 0}, {300, 0xFFFF, 0}, {301, 0xFFFF, 0}, {302, 13572, 0},
    {385, 0xFFFF, 0}, {386, 0xFFFF, 0}, {513, 409, 0}, {514, 0xFFFF, 0}, {515, 13547, 0},
    {516, 0xFFFF, 0}, {517, 0xFFFF, 0}, {518, 0xFFFF, 0}, {519, 13570, 0}, {520, 0xFFFF, 0},
    {1025, 0xFFFF, 0}, {1026, 0xFFFF, 0}, {1027, 0xFFFF, 0}, {1028, 0xFFFF, 0}, {1029, 0xFFFF, 0},
    {1030, 0xFFFF, 0}, {1031, 0xFFFF, 0}, {1032, 0xFFFF, 0}, {1033, 0xFFFF, 0}, {1034, 0xFFFF, 0},
    {1035, 0xFFFF, 0}, {1036, 0xFFFF, 0}, {1037, 0xFFFF, 0}, {1038, 0xFFFF, 0}, {1039, 0xFFFF, 0},
    {1040, 0xFFFF, 0}, {0, 0, 0},
};

// 406 vdmMPInputMediaType
extern const ItemValueMap g_ValueMap_406[] = {
    {1, 10, 0}, {2, 13, 0}, {3, 802, 0}, {257, 13545, 0}, {258, 13012, 0}, {259, 0xFFFF, 0},
    {260, 11, 0}, {261, 0xFFFF, 0}, {262, 20, 0}, {263, 0xFFFF, 0}, {264, 16, 0}, {265, 17, 0},
    {266, 0xFFFF, 0}, {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0}, {270, 0xFFFF, 0},
    {271, 431, 0}, {272, 0xFFFF, 0}, {273, 0xFFFF, 0}, {274, 0xFFFF, 0}, {275, 0xFFFF, 0},
    {276, 13366, 0}, {279, 0xFFFF, 0}, {280, 0xFFFF, 0}, {281, 0xFFFF, 0}, {282, 0xFFFF, 0},
    {283, 0xFFFF, 0}, {284, 0xFFFF, 0}, {285, 0xFFFF, 0}, {286, 0xFFFF, 0}, {287, 0xFFFF, 0},
    {288, 0xFFFF, 0}, {289, 0xFFFF, 0}, {290, 0xFFFF, 0}, {291, 13013, 0}, {292, 0xFFFF, 0},
    {293, 13546, 0}, {294, 0xFFFF, 0}, {295, 0xFFFF, 0}, {296, 0xFFFF, 0}, {297, 0xFFFF, 0},
    {298, 13499, 0}, {299, 0xFFFF, 0}, {300, 0xFFFF, 0}, {301, 0xFFFF, 0}, {302, 13572, 0},
    {385, 0xFFFF, 0}, {386, 0xFFFF, 0}, {513, 409, 0}, {514, 0xFFFF, 0}, {515, 13547, 0},
    {516, 0xFFFF, 0}, {517, 0xFFFF, 0}, {518, 0xFFFF, 0}, {519, 13570, 0}, {520, 0xFFFF, 0},
    {1025, 0xFFFF, 0}, {1026, 0xFFFF, 0}, {1027, 0xFFFF, 0}, {1028, 0xFFFF, 0}, {1029, 0xFFFF, 0},
    {1030, 0xFFFF, 0}, {1031, 0xFFFF, 0}, {1032, 0xFFFF, 0}, {1033, 0xFFFF, 0}, {1034, 0xFFFF, 0},
    {1035, 0xFFFF, 0}, {1036, 0xFFFF, 0}, {1037, 0xFFFF, 0}, {1038, 0xFFFF, 0}, {1039, 0xFFFF, 0},
    {1040, 0xFFFF, 0}, {0, 0, 0},
};

// 407 vdmChapterMediaType (the media types of the cover's media type choice)
extern const ItemValueMap g_ValueMap_407[] = {
    {1, 10, 0}, {2, 13, 0}, {3, 802, 0}, {257, 13545, 0}, {258, 13012, 0}, {259, 0xFFFF, 0},
    {260, 11, 0}, {261, 0xFFFF, 0}, {262, 20, 0}, {263, 0xFFFF, 0}, {264, 16, 0}, {265, 17, 0},
    {266, 0xFFFF, 0}, {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0}, {270, 0xFFFF, 0},
    {271, 431, 0}, {272, 0xFFFF, 0}, {273, 0xFFFF, 0}, {274, 0xFFFF, 0}, {275, 0xFFFF, 0},
    {276, 13366, 0}, {279, 0xFFFF, 0}, {280, 0xFFFF, 0}, {281, 0xFFFF, 0}, {282, 0xFFFF, 0},
    {283, 0xFFFF, 0}, {284, 0xFFFF, 0}, {285, 0xFFFF, 0}, {286, 0xFFFF, 0}, {287, 0xFFFF, 0},
    {288, 0xFFFF, 0}, {289, 0xFFFF, 0}, {290, 0xFFFF, 0}, {291, 13013, 0}, {292, 0xFFFF, 0},
    {293, 13546, 0}, {294, 0xFFFF, 0}, {295, 0xFFFF, 0}, {296, 0xFFFF, 0}, {297, 0xFFFF, 0},
    {298, 13499, 0}, {299, 0xFFFF, 0}, {300, 0xFFFF, 0}, {301, 0xFFFF, 0}, {302, 13572, 0},
    {385, 0xFFFF, 0}, {386, 0xFFFF, 0}, {513, 409, 0}, {514, 0xFFFF, 0}, {515, 13547, 0},
    {516, 0xFFFF, 0}, {517, 0xFFFF, 0}, {518, 0xFFFF, 0}, {519, 13570, 0}, {520, 0xFFFF, 0},
    {1025, 0xFFFF, 0}, {1026, 0xFFFF, 0}, {1027, 0xFFFF, 0}, {1028, 0xFFFF, 0}, {1029, 0xFFFF, 0},
    {1030, 0xFFFF, 0}, {1031, 0xFFFF, 0}, {1032, 0xFFFF, 0}, {1033, 0xFFFF, 0}, {1034, 0xFFFF, 0},
    {1035, 0xFFFF, 0}, {1036, 0xFFFF, 0}, {1037, 0xFFFF, 0}, {1038, 0xFFFF, 0}, {1039, 0xFFFF, 0},
    {1040, 0xFFFF, 0}, {0, 0, 0},
};

// 408 vdmReverseCoverInputTray (the trays of the cover's tray choice)
extern const ItemValueMap g_ValueMap_408[] = {
    {1, 2, 0}, {2, 5, 0}, {3, 3, 0}, {4, 8, 0}, {5, 0xFFFF, 0}, {6, 0xFFFF, 0}, {7, 0xFFFF, 0},
    {8, 0xFFFF, 0}, {9, 0xFFFF, 0}, {10, 0xFFFF, 0}, {11, 169, 0}, {14, 0xFFFF, 0}, {15, 0xFFFF, 0},
    {256, 6, 0}, {257, 0xFFFF, 0}, {258, 0xFFFF, 0}, {259, 0xFFFF, 0}, {260, 0xFFFF, 0},
    {261, 0xFFFF, 0}, {262, 0xFFFF, 0}, {263, 0xFFFF, 0}, {264, 0xFFFF, 0}, {265, 0xFFFF, 0},
    {266, 0xFFFF, 0}, {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0}, {270, 0xFFFF, 0},
    {271, 0xFFFF, 0}, {272, 0xFFFF, 0}, {281, 0xFFFF, 0}, {282, 0xFFFF, 0}, {283, 0xFFFF, 0},
    {284, 0xFFFF, 0}, {285, 0xFFFF, 0}, {286, 0xFFFF, 0}, {287, 0xFFFF, 0}, {288, 0xFFFF, 0},
    {289, 0xFFFF, 0}, {290, 0xFFFF, 0}, {291, 0xFFFF, 0}, {292, 0xFFFF, 0}, {293, 0xFFFF, 0},
    {294, 0xFFFF, 0}, {295, 0xFFFF, 0}, {296, 0xFFFF, 0}, {297, 0xFFFF, 0}, {298, 0xFFFF, 0},
    {299, 0xFFFF, 0}, {0, 0, 0},
};

// 409 vdmReverseCoverMediaType (the media types of the cover's media type choice)
extern const ItemValueMap g_ValueMap_409[] = {
    {1, 10, 0}, {2, 13, 0}, {3, 802, 0}, {257, 13545, 0}, {258, 13012, 0}, {259, 0xFFFF, 0},
    {260, 11, 0}, {261, 0xFFFF, 0}, {262, 20, 0}, {263, 0xFFFF, 0}, {264, 16, 0}, {265, 17, 0},
    {266, 0xFFFF, 0}, {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0}, {270, 0xFFFF, 0},
    {271, 431, 0}, {272, 0xFFFF, 0}, {273, 0xFFFF, 0}, {274, 0xFFFF, 0}, {275, 0xFFFF, 0},
    {276, 13366, 0}, {279, 0xFFFF, 0}, {280, 0xFFFF, 0}, {281, 0xFFFF, 0}, {282, 0xFFFF, 0},
    {283, 0xFFFF, 0}, {284, 0xFFFF, 0}, {285, 0xFFFF, 0}, {286, 0xFFFF, 0}, {287, 0xFFFF, 0},
    {288, 0xFFFF, 0}, {289, 0xFFFF, 0}, {290, 0xFFFF, 0}, {291, 13013, 0}, {292, 0xFFFF, 0},
    {293, 13546, 0}, {294, 0xFFFF, 0}, {295, 0xFFFF, 0}, {296, 0xFFFF, 0}, {297, 0xFFFF, 0},
    {298, 13499, 0}, {299, 0xFFFF, 0}, {300, 0xFFFF, 0}, {301, 0xFFFF, 0}, {302, 13572, 0},
    {385, 0xFFFF, 0}, {386, 0xFFFF, 0}, {513, 409, 0}, {514, 0xFFFF, 0}, {515, 13547, 0},
    {516, 0xFFFF, 0}, {517, 0xFFFF, 0}, {518, 0xFFFF, 0}, {519, 13570, 0}, {520, 0xFFFF, 0},
    {1025, 0xFFFF, 0}, {1026, 0xFFFF, 0}, {1027, 0xFFFF, 0}, {1028, 0xFFFF, 0}, {1029, 0xFFFF, 0},
    {1030, 0xFFFF, 0}, {1031, 0xFFFF, 0}, {1032, 0xFFFF, 0}, {1033, 0xFFFF, 0}, {1034, 0xFFFF, 0},
    {1035, 0xFFFF, 0}, {1036, 0xFFFF, 0}, {1037, 0xFFFF, 0}, {1038, 0xFFFF, 0}, {1039, 0xFFFF, 0},
    {1040, 0xFFFF, 0}, {0, 0, 0},
};

// 410 vdmReverseCoverType (the reverse-cover dialog's print types)
extern const ItemValueMap g_ValueMap_410[] = {
    {1, 2856, 0}, {2, 2857, 0}, {0, 0, 0},
};

// 444 vdmHiddenDstResolutionBoth
extern const ItemValueMap g_ValueMap_444[] = {
    {1, 0xFFFF, 0}, {2, 0xFFFF, 0}, {3, 341, 0}, {4, 343, 0}, {5, 0xFFFF, 0}, {6, 498, 0},
    {7, 0xFFFF, 0}, {17, 342, 0}, {18, 434, 0}, {19, 0xFFFF, 0}, {20, 0xFFFF, 0}, {33, 0xFFFF, 0},
    {34, 0xFFFF, 0}, {35, 0xFFFF, 0}, {36, 0xFFFF, 0}, {37, 0xFFFF, 0}, {0, 0, 0},
};

// 512 vdmCopyProtectColor
extern const ItemValueMap g_ValueMap_512[] = {
    {0, 13140, 0}, {1, 0xFFFF, 0}, {2, 0xFFFF, 0}, {3, 0xFFFF, 0}, {4, 13137, 0}, {5, 13138, 0},
    {6, 13139, 0}, {7, 0xFFFF, 0}, {0, 0, 0},
};

// 522 vdmCopyProtectTileMask
extern const ItemValueMap g_ValueMap_522[] = {
    {0, 0xFFFF, 0}, {1, 7416, 0}, {2, 7417, 0}, {3, 7418, 0}, {4, 7419, 0}, {5, 7420, 0},
    {6, 7421, 0}, {7, 7422, 0}, {8, 7423, 0}, {9, 7424, 0}, {10, 7425, 0}, {0, 0, 0},
};

// 523 vdmCopyProtectPosi
extern const ItemValueMap g_ValueMap_523[] = {
    {0, 13156, 0}, {1, 13157, 0}, {2, 13158, 0}, {4, 13159, 0}, {8, 13160, 0}, {16, 13161, 0},
    {32, 13162, 0}, {64, 0xFFFF, 0}, {65, 0xFFFF, 0}, {66, 0xFFFF, 0}, {68, 0xFFFF, 0},
    {72, 0xFFFF, 0}, {80, 0xFFFF, 0}, {96, 0xFFFF, 0}, {0, 0, 0},
};

// 526 vdmCopyProtectFontStyle
extern const ItemValueMap g_ValueMap_526[] = {
    {0, 13152, 0}, {1, 13153, 0}, {2, 13154, 0}, {3, 13155, 0}, {0, 0, 0},
};

// 602 vdmRotationMode
extern const ItemValueMap g_ValueMap_602[] = {
    {1, 3087, 0}, {2, 3088, 0}, {0, 0, 0},
};

// 603 vdmTonerSaveDensityType
extern const ItemValueMap g_ValueMap_603[] = {
    {1, 13282, 0}, {2, 13283, 0}, {129, 0xFFFF, 0}, {130, 0xFFFF, 0}, {131, 0xFFFF, 0},
    {256, 13284, 0}, {0, 0, 0},
};

// 679 vdmNupLayout
extern const ItemValueMap g_ValueMap_679[] = {
    {1, 13336, 0}, {2, 13337, 0}, {3, 13338, 0}, {0, 0, 0},
};

// 680 vdmBookLayout
extern const ItemValueMap g_ValueMap_680[] = {
    {1, 13340, 0}, {2, 13339, 0}, {0, 0, 0},
};

// 693 vdmFoldingType: the folding dialog's fold types in the order of their radios' ids; the
// folding status reads 5, 6 and 7 as the long accordion, custom and programmed folds, which
// take a sub-type.
extern const ItemValueMap g_ValueMap_693[] = {
    {0, 3217, 0}, {1, 3218, 0}, {2, 3219, 0}, {3, 3220, 0}, {4, 3221, 0}, {5, 3222, 0}, {6, 3224, 0},
    {7, 3226, 0}, {8, 3228, 0}, {0, 0, 0},
};

// 918 wdmFreeSizeTray
extern const ItemValueMap g_ValueMap_918[] = {
    {1, 2, 0}, {2, 5, 0}, {3, 3, 0}, {4, 8, 0}, {5, 0xFFFF, 0}, {6, 0xFFFF, 0}, {7, 0xFFFF, 0},
    {8, 0xFFFF, 0}, {9, 0xFFFF, 0}, {10, 0xFFFF, 0}, {11, 0xFFFF, 0}, {14, 0xFFFF, 0},
    {15, 0xFFFF, 0}, {256, 0xFFFF, 0}, {257, 0xFFFF, 0}, {258, 0xFFFF, 0}, {259, 0xFFFF, 0},
    {260, 0xFFFF, 0}, {261, 0xFFFF, 0}, {262, 0xFFFF, 0}, {263, 0xFFFF, 0}, {264, 0xFFFF, 0},
    {265, 0xFFFF, 0}, {266, 0xFFFF, 0}, {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0},
    {270, 0xFFFF, 0}, {271, 0xFFFF, 0}, {272, 0xFFFF, 0}, {281, 0xFFFF, 0}, {282, 0xFFFF, 0},
    {283, 0xFFFF, 0}, {284, 0xFFFF, 0}, {285, 0xFFFF, 0}, {286, 0xFFFF, 0}, {287, 0xFFFF, 0},
    {288, 0xFFFF, 0}, {289, 0xFFFF, 0}, {290, 0xFFFF, 0}, {291, 0xFFFF, 0}, {292, 0xFFFF, 0},
    {293, 0xFFFF, 0}, {294, 0xFFFF, 0}, {295, 0xFFFF, 0}, {296, 0xFFFF, 0}, {297, 0xFFFF, 0},
    {298, 0xFFFF, 0}, {299, 0xFFFF, 0}, {0, 0, 0},
};

// 919 wdmFreeSizeOrient
extern const ItemValueMap g_ValueMap_919[] = {
    {1, 2679, 0}, {2, 2680, 0}, {0, 0, 0},
};

// 928 wdmUserSetType
extern const ItemValueMap g_ValueMap_928[] = {
    {0, 6137, 0}, {0, 6137, 0}, {0, 6137, 0}, {0, 6137, 0}, {0, 6137, 0}, {0, 6137, 0},
    {0, 6137, 0}, {0, 6137, 0}, {0, 0, 0},
};

// 938 wdmWmEffect
extern const ItemValueMap g_ValueMap_938[] = {
    {0, 188, 0}, {1, 189, 0}, {2, 190, 0}, {3, 191, 0}, {4, 0xFFFF, 0}, {0, 0, 0},
};

// 939 wdmWmPosi
extern const ItemValueMap g_ValueMap_939[] = {
    {0, 157, 0}, {1, 158, 0}, {2, 159, 0}, {4, 160, 0}, {8, 161, 0}, {16, 162, 0}, {32, 163, 0},
    {64, 246, 0}, {65, 247, 0}, {66, 248, 0}, {68, 249, 0}, {72, 250, 0}, {80, 251, 0},
    {96, 252, 0}, {0, 0, 0},
};

// 947 wdmWmColor
extern const ItemValueMap g_ValueMap_947[] = {
    {0, 192, 0}, {1, 193, 0}, {2, 194, 0}, {3, 195, 0}, {4, 196, 0}, {5, 197, 0}, {6, 198, 0},
    {7, 0xFFFF, 0}, {0, 0, 0},
};

// 951 wdmWmFontStyle
extern const ItemValueMap g_ValueMap_951[] = {
    {0, 184, 0}, {1, 185, 0}, {2, 186, 0}, {3, 187, 0}, {0, 0, 0},
};

// 954 wdmNUPType
extern const ItemValueMap g_ValueMap_954[] = {
    {0, 0xFFFF, 0}, {1, 207, 0}, {2, 208, 0}, {3, 221, 0}, {17, 0xFFFF, 0}, {18, 0xFFFF, 0},
    {33, 209, 0}, {34, 210, 0}, {35, 0xFFFF, 0}, {36, 0xFFFF, 0}, {37, 211, 0}, {38, 212, 0},
    {39, 0xFFFF, 0}, {40, 0xFFFF, 0}, {49, 0xFFFF, 0}, {65, 213, 0}, {66, 214, 0}, {67, 0xFFFF, 0},
    {68, 0xFFFF, 0}, {69, 215, 0}, {70, 216, 0}, {71, 0xFFFF, 0}, {72, 0xFFFF, 0}, {81, 0xFFFF, 0},
    {97, 217, 0}, {98, 218, 0}, {99, 0xFFFF, 0}, {100, 0xFFFF, 0}, {101, 219, 0}, {102, 220, 0},
    {103, 0xFFFF, 0}, {104, 0xFFFF, 0}, {113, 0xFFFF, 0}, {129, 0xFFFF, 0}, {130, 0xFFFF, 0},
    {161, 0xFFFF, 0}, {162, 0xFFFF, 0}, {163, 0xFFFF, 0}, {164, 0xFFFF, 0}, {32769, 222, 0},
    {32770, 223, 0}, {32771, 224, 0}, {32772, 0xFFFF, 0}, {0, 0, 0},
};

// 955 wdmDuplexType
extern const ItemValueMap g_ValueMap_955[] = {
    {0, 0xFFFF, 0}, {1, 225, 0}, {2, 227, 0}, {3, 226, 0}, {17, 228, 0}, {18, 230, 0}, {19, 229, 0},
    {20, 231, 0}, {21, 233, 0}, {22, 232, 0}, {0, 0, 0},
};

// 956 wdmPunchType
extern const ItemValueMap g_ValueMap_956[] = {
    {0, 0xFFFF, 0}, {1, 317, 0}, {2, 318, 0}, {3, 316, 0}, {17, 0xFFFF, 0}, {18, 0xFFFF, 0},
    {19, 0xFFFF, 0}, {33, 0xFFFF, 0}, {34, 0xFFFF, 0}, {35, 0xFFFF, 0}, {49, 0xFFFF, 0},
    {50, 0xFFFF, 0}, {51, 0xFFFF, 0}, {65, 0xFFFF, 0}, {66, 0xFFFF, 0}, {67, 0xFFFF, 0},
    {68, 0xFFFF, 0}, {69, 0xFFFF, 0}, {0, 0, 0},
};

// 957 wdmStapleType
extern const ItemValueMap g_ValueMap_957[] = {
    {0, 0xFFFF, 0}, {1, 0xFFFF, 0}, {2, 0xFFFF, 0}, {17, 0xFFFF, 0}, {18, 0xFFFF, 0}, {33, 311, 0},
    {34, 308, 0}, {49, 386, 0}, {50, 385, 0}, {65, 313, 0}, {66, 314, 0}, {67, 312, 0},
    {68, 315, 0}, {0, 0, 0},
};

// 958 wdmICMIntentText
extern const ItemValueMap g_ValueMap_958[] = {
    {0, 427, 0}, {1, 426, 0}, {2, 425, 0}, {3, 424, 0}, {0, 0, 0},
};

// 959 wdmICMIntentLine
extern const ItemValueMap g_ValueMap_959[] = {
    {0, 427, 0}, {1, 426, 0}, {2, 425, 0}, {3, 424, 0}, {0, 0, 0},
};

// 960 wdmICMIntentImage
extern const ItemValueMap g_ValueMap_960[] = {
    {0, 427, 0}, {1, 426, 0}, {2, 425, 0}, {3, 424, 0}, {0, 0, 0},
};

// 961 wdmColorMatchingText
extern const ItemValueMap g_ValueMap_961[] = {
    {0, 96, 0}, {1, 97, 0}, {2, 98, 0}, {3, 0xFFFF, 0}, {4, 0xFFFF, 0}, {5, 0xFFFF, 0}, {6, 581, 0},
    {7, 0xFFFF, 0}, {8, 0xFFFF, 0}, {16, 0xFFFF, 0}, {32, 0xFFFF, 0}, {33, 0xFFFF, 0},
    {34, 0xFFFF, 0}, {35, 0xFFFF, 0}, {36, 0xFFFF, 0}, {37, 0xFFFF, 0}, {128, 401, 0},
    {129, 402, 0}, {130, 403, 0}, {131, 404, 0}, {132, 0xFFFF, 0}, {200, 565, 0}, {201, 566, 0},
    {202, 567, 0}, {203, 568, 0}, {204, 569, 0}, {205, 570, 0}, {206, 571, 0}, {207, 572, 0},
    {208, 573, 0}, {209, 574, 0}, {210, 575, 0}, {211, 576, 0}, {212, 577, 0}, {213, 578, 0},
    {214, 579, 0}, {215, 580, 0}, {0, 0, 0},
};

// 962 wdmColorMatchingLine
extern const ItemValueMap g_ValueMap_962[] = {
    {0, 96, 0}, {1, 97, 0}, {2, 98, 0}, {3, 0xFFFF, 0}, {4, 0xFFFF, 0}, {5, 0xFFFF, 0}, {6, 581, 0},
    {7, 0xFFFF, 0}, {8, 0xFFFF, 0}, {16, 0xFFFF, 0}, {32, 0xFFFF, 0}, {33, 0xFFFF, 0},
    {34, 0xFFFF, 0}, {35, 0xFFFF, 0}, {36, 0xFFFF, 0}, {37, 0xFFFF, 0}, {128, 401, 0},
    {129, 402, 0}, {130, 403, 0}, {131, 404, 0}, {132, 0xFFFF, 0}, {200, 565, 0}, {201, 566, 0},
    {202, 567, 0}, {203, 568, 0}, {204, 569, 0}, {205, 570, 0}, {206, 571, 0}, {207, 572, 0},
    {208, 573, 0}, {209, 574, 0}, {210, 575, 0}, {211, 576, 0}, {212, 577, 0}, {213, 578, 0},
    {214, 579, 0}, {215, 580, 0}, {0, 0, 0},
};

// 963 wdmColorMatchingImage
extern const ItemValueMap g_ValueMap_963[] = {
    {0, 96, 0}, {1, 97, 0}, {2, 98, 0}, {3, 0xFFFF, 0}, {4, 0xFFFF, 0}, {5, 0xFFFF, 0}, {6, 581, 0},
    {7, 0xFFFF, 0}, {8, 0xFFFF, 0}, {16, 0xFFFF, 0}, {32, 0xFFFF, 0}, {33, 0xFFFF, 0},
    {34, 0xFFFF, 0}, {35, 0xFFFF, 0}, {36, 0xFFFF, 0}, {37, 0xFFFF, 0}, {128, 401, 0},
    {129, 402, 0}, {130, 403, 0}, {131, 404, 0}, {132, 0xFFFF, 0}, {200, 565, 0}, {201, 566, 0},
    {202, 567, 0}, {203, 568, 0}, {204, 569, 0}, {205, 570, 0}, {206, 571, 0}, {207, 572, 0},
    {208, 573, 0}, {209, 574, 0}, {210, 575, 0}, {211, 576, 0}, {212, 577, 0}, {213, 578, 0},
    {214, 579, 0}, {215, 580, 0}, {0, 0, 0},
};

// 964 wdmColorModeText
extern const ItemValueMap g_ValueMap_964[] = {
    {0, 99, 0}, {1, 101, 0}, {2, 100, 0}, {3, 0xFFFF, 0}, {4, 0xFFFF, 0}, {16, 0xFFFF, 0},
    {128, 401, 0}, {129, 402, 0}, {130, 403, 0}, {131, 404, 0}, {255, 923, 0}, {0, 0, 0},
};

// 965 wdmColorModeLine
extern const ItemValueMap g_ValueMap_965[] = {
    {0, 99, 0}, {1, 101, 0}, {2, 100, 0}, {3, 0xFFFF, 0}, {4, 0xFFFF, 0}, {16, 0xFFFF, 0},
    {128, 401, 0}, {129, 402, 0}, {130, 403, 0}, {131, 404, 0}, {255, 923, 0}, {0, 0, 0},
};

// 966 wdmColorModeImage
extern const ItemValueMap g_ValueMap_966[] = {
    {0, 99, 0}, {1, 101, 0}, {2, 100, 0}, {3, 0xFFFF, 0}, {4, 0xFFFF, 0}, {16, 0xFFFF, 0},
    {128, 401, 0}, {129, 402, 0}, {130, 403, 0}, {131, 404, 0}, {255, 923, 0}, {0, 0, 0},
};

// 967 wdmDitherTypeText
extern const ItemValueMap g_ValueMap_967[] = {
    {257, 0xFFFF, 0}, {258, 94, 0}, {259, 93, 0}, {260, 95, 0}, {261, 0xFFFF, 0}, {262, 437, 0},
    {263, 438, 0}, {384, 0xFFFF, 0}, {385, 0xFFFF, 0}, {512, 405, 0}, {513, 406, 0}, {514, 407, 0},
    {515, 408, 0}, {0, 0, 0},
};

// 968 wdmDitherTypeLine
extern const ItemValueMap g_ValueMap_968[] = {
    {257, 0xFFFF, 0}, {258, 94, 0}, {259, 93, 0}, {260, 95, 0}, {261, 0xFFFF, 0}, {262, 437, 0},
    {263, 438, 0}, {384, 0xFFFF, 0}, {385, 0xFFFF, 0}, {512, 405, 0}, {513, 406, 0}, {514, 407, 0},
    {515, 408, 0}, {0, 0, 0},
};

// 969 wdmDitherTypeImage
extern const ItemValueMap g_ValueMap_969[] = {
    {257, 0xFFFF, 0}, {258, 94, 0}, {259, 93, 0}, {260, 95, 0}, {261, 0xFFFF, 0}, {262, 437, 0},
    {263, 438, 0}, {384, 0xFFFF, 0}, {385, 0xFFFF, 0}, {512, 405, 0}, {513, 406, 0}, {514, 407, 0},
    {515, 408, 0}, {0, 0, 0},
};

// 1002 wdmChapterKind (the chapter dialog's kind choice: the texts of its four kinds)
extern const ItemValueMap g_ValueMap_1002[] = {
    {0, 906, 0}, {1, 907, 0}, {2, 908, 0}, {3, 13535, 0}, {0, 0, 0},
};

// 1004 wdmChapterPrint (the chapter dialog's print choice: the texts of its three modes)
extern const ItemValueMap g_ValueMap_1004[] = {
    {0, 915, 0}, {1, 909, 0}, {2, 910, 0}, {0, 0, 0},
};

// 1110 wdmCopyProtectTileMask
extern const ItemValueMap g_ValueMap_1110[] = {
    {0, 0xFFFF, 0}, {1, 13142, 0}, {2, 13143, 0}, {3, 13144, 0}, {4, 13145, 0}, {5, 13146, 0},
    {6, 13147, 0}, {7, 13148, 0}, {8, 13149, 0}, {9, 13150, 0}, {10, 13151, 0}, {0, 0, 0},
};

// 1158 wdmTonerSaveDensityType
extern const ItemValueMap g_ValueMap_1158[] = {
    {1, 13285, 0}, {2, 13286, 0}, {129, 0xFFFF, 0}, {130, 0xFFFF, 0}, {131, 0xFFFF, 0},
    {256, 0xFFFF, 0}, {0, 0, 0},
};

// 1162 wdmImageFormOrient
extern const ItemValueMap g_ValueMap_1162[] = {
    {1, 3053, 0}, {2, 3055, 0}, {0, 0, 0},
};

// 10012 vdmPrinterMemory
extern const ItemValueMap g_ValueMap_10012[] = {
    {32, 602, 0}, {64, 603, 0}, {96, 604, 0}, {128, 605, 0}, {160, 606, 0}, {192, 607, 0},
    {256, 609, 0}, {288, 610, 0}, {320, 611, 0}, {384, 613, 0}, {512, 617, 0}, {0, 0, 0},
};

// 10175 vdmTray1Paper
extern const ItemValueMap g_ValueMap_10175[] = {
    {0, 1201, 0}, {1, 48, 0}, {2, 0xFFFF, 0}, {3, 51, 0}, {4, 0xFFFF, 0}, {5, 49, 0}, {6, 50, 0},
    {7, 0xFFFF, 0}, {8, 40, 0}, {9, 41, 0}, {10, 0xFFFF, 0}, {11, 42, 0}, {12, 45, 0}, {13, 46, 0},
    {14, 0xFFFF, 0}, {15, 0xFFFF, 0}, {16, 0xFFFF, 0}, {17, 0xFFFF, 0}, {18, 0xFFFF, 0},
    {19, 0xFFFF, 0}, {20, 0xFFFF, 0}, {21, 0xFFFF, 0}, {22, 0xFFFF, 0}, {23, 0xFFFF, 0},
    {24, 0xFFFF, 0}, {25, 0xFFFF, 0}, {26, 0xFFFF, 0}, {27, 0xFFFF, 0}, {28, 0xFFFF, 0},
    {29, 0xFFFF, 0}, {30, 0xFFFF, 0}, {31, 0xFFFF, 0}, {32, 0xFFFF, 0}, {33, 0xFFFF, 0},
    {34, 0xFFFF, 0}, {35, 0xFFFF, 0}, {36, 0xFFFF, 0}, {37, 0xFFFF, 0}, {38, 0xFFFF, 0},
    {39, 0xFFFF, 0}, {40, 0xFFFF, 0}, {41, 0xFFFF, 0}, {42, 0xFFFF, 0}, {43, 44, 0},
    {44, 0xFFFF, 0}, {45, 0xFFFF, 0}, {46, 0xFFFF, 0}, {47, 0xFFFF, 0}, {48, 0xFFFF, 0},
    {49, 0xFFFF, 0}, {50, 0xFFFF, 0}, {51, 0xFFFF, 0}, {52, 0xFFFF, 0}, {53, 0xFFFF, 0},
    {54, 0xFFFF, 0}, {55, 0xFFFF, 0}, {56, 0xFFFF, 0}, {57, 0xFFFF, 0}, {58, 0xFFFF, 0},
    {59, 0xFFFF, 0}, {60, 0xFFFF, 0}, {61, 0xFFFF, 0}, {62, 0xFFFF, 0}, {63, 0xFFFF, 0},
    {64, 0xFFFF, 0}, {65, 0xFFFF, 0}, {66, 0xFFFF, 0}, {67, 0xFFFF, 0}, {68, 0xFFFF, 0},
    {69, 0xFFFF, 0}, {70, 43, 0}, {71, 0xFFFF, 0}, {72, 0xFFFF, 0}, {73, 0xFFFF, 0},
    {74, 0xFFFF, 0}, {75, 0xFFFF, 0}, {76, 0xFFFF, 0}, {77, 0xFFFF, 0}, {78, 0xFFFF, 0},
    {79, 0xFFFF, 0}, {80, 0xFFFF, 0}, {81, 0xFFFF, 0}, {82, 50078, 0}, {83, 0xFFFF, 0},
    {84, 0xFFFF, 0}, {85, 0xFFFF, 0}, {86, 0xFFFF, 0}, {87, 0xFFFF, 0}, {88, 47, 0},
    {89, 0xFFFF, 0}, {90, 0xFFFF, 0}, {91, 0xFFFF, 0}, {92, 0xFFFF, 0}, {93, 0xFFFF, 0},
    {94, 0xFFFF, 0}, {95, 0xFFFF, 0}, {96, 0xFFFF, 0}, {97, 0xFFFF, 0}, {98, 0xFFFF, 0},
    {99, 0xFFFF, 0}, {100, 0xFFFF, 0}, {101, 0xFFFF, 0}, {102, 0xFFFF, 0}, {103, 0xFFFF, 0},
    {104, 0xFFFF, 0}, {105, 0xFFFF, 0}, {106, 0xFFFF, 0}, {107, 0xFFFF, 0}, {108, 0xFFFF, 0},
    {109, 0xFFFF, 0}, {110, 0xFFFF, 0}, {111, 0xFFFF, 0}, {112, 0xFFFF, 0}, {113, 0xFFFF, 0},
    {114, 0xFFFF, 0}, {115, 0xFFFF, 0}, {116, 0xFFFF, 0}, {117, 0xFFFF, 0}, {118, 0xFFFF, 0},
    {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0}, {270, 0xFFFF, 0}, {271, 0xFFFF, 0},
    {384, 109, 0}, {385, 110, 0}, {386, 111, 0}, {387, 112, 0}, {388, 113, 0}, {389, 114, 0},
    {390, 115, 0}, {391, 116, 0}, {392, 117, 0}, {393, 118, 0}, {449, 13027, 0}, {512, 512, 0},
    {513, 0xFFFF, 0}, {514, 0xFFFF, 0}, {515, 0xFFFF, 0}, {517, 0xFFFF, 0}, {518, 0xFFFF, 0},
    {519, 0xFFFF, 0}, {520, 0xFFFF, 0}, {521, 0xFFFF, 0}, {522, 0xFFFF, 0}, {523, 0xFFFF, 0},
    {524, 0xFFFF, 0}, {525, 0xFFFF, 0}, {526, 0xFFFF, 0}, {527, 0xFFFF, 0}, {528, 0xFFFF, 0},
    {529, 0xFFFF, 0}, {530, 0xFFFF, 0}, {531, 0xFFFF, 0}, {532, 0xFFFF, 0}, {533, 0xFFFF, 0},
    {534, 0xFFFF, 0}, {535, 0xFFFF, 0}, {536, 0xFFFF, 0}, {537, 0xFFFF, 0}, {538, 0xFFFF, 0},
    {539, 0xFFFF, 0}, {540, 0xFFFF, 0}, {541, 0xFFFF, 0}, {542, 0xFFFF, 0}, {543, 0xFFFF, 0},
    {544, 0xFFFF, 0}, {545, 0xFFFF, 0}, {546, 0xFFFF, 0}, {547, 0xFFFF, 0}, {548, 0xFFFF, 0},
    {549, 0xFFFF, 0}, {550, 0xFFFF, 0}, {551, 0xFFFF, 0}, {552, 0xFFFF, 0}, {553, 0xFFFF, 0},
    {554, 0xFFFF, 0}, {555, 0xFFFF, 0}, {556, 0xFFFF, 0}, {557, 0xFFFF, 0}, {558, 0xFFFF, 0},
    {559, 0xFFFF, 0}, {560, 0xFFFF, 0}, {561, 0xFFFF, 0}, {562, 0xFFFF, 0}, {1024, 0xFFFF, 0},
    {0, 0, 0},
};

// 10176 vdmTray2Paper
extern const ItemValueMap g_ValueMap_10176[] = {
    {0, 1201, 0}, {1, 48, 0}, {2, 0xFFFF, 0}, {3, 51, 0}, {4, 0xFFFF, 0}, {5, 49, 0}, {6, 50, 0},
    {7, 0xFFFF, 0}, {8, 40, 0}, {9, 41, 0}, {10, 0xFFFF, 0}, {11, 42, 0}, {12, 45, 0}, {13, 46, 0},
    {14, 0xFFFF, 0}, {15, 0xFFFF, 0}, {16, 0xFFFF, 0}, {17, 0xFFFF, 0}, {18, 0xFFFF, 0},
    {19, 0xFFFF, 0}, {20, 0xFFFF, 0}, {21, 0xFFFF, 0}, {22, 0xFFFF, 0}, {23, 0xFFFF, 0},
    {24, 0xFFFF, 0}, {25, 0xFFFF, 0}, {26, 0xFFFF, 0}, {27, 0xFFFF, 0}, {28, 0xFFFF, 0},
    {29, 0xFFFF, 0}, {30, 0xFFFF, 0}, {31, 0xFFFF, 0}, {32, 0xFFFF, 0}, {33, 0xFFFF, 0},
    {34, 0xFFFF, 0}, {35, 0xFFFF, 0}, {36, 0xFFFF, 0}, {37, 0xFFFF, 0}, {38, 0xFFFF, 0},
    {39, 0xFFFF, 0}, {40, 0xFFFF, 0}, {41, 0xFFFF, 0}, {42, 0xFFFF, 0}, {43, 44, 0},
    {44, 0xFFFF, 0}, {45, 0xFFFF, 0}, {46, 0xFFFF, 0}, {47, 0xFFFF, 0}, {48, 0xFFFF, 0},
    {49, 0xFFFF, 0}, {50, 0xFFFF, 0}, {51, 0xFFFF, 0}, {52, 0xFFFF, 0}, {53, 0xFFFF, 0},
    {54, 0xFFFF, 0}, {55, 0xFFFF, 0}, {56, 0xFFFF, 0}, {57, 0xFFFF, 0}, {58, 0xFFFF, 0},
    {59, 0xFFFF, 0}, {60, 0xFFFF, 0}, {61, 0xFFFF, 0}, {62, 0xFFFF, 0}, {63, 0xFFFF, 0},
    {64, 0xFFFF, 0}, {65, 0xFFFF, 0}, {66, 0xFFFF, 0}, {67, 0xFFFF, 0}, {68, 0xFFFF, 0},
    {69, 0xFFFF, 0}, {70, 43, 0}, {71, 0xFFFF, 0}, {72, 0xFFFF, 0}, {73, 0xFFFF, 0},
    {74, 0xFFFF, 0}, {75, 0xFFFF, 0}, {76, 0xFFFF, 0}, {77, 0xFFFF, 0}, {78, 0xFFFF, 0},
    {79, 0xFFFF, 0}, {80, 0xFFFF, 0}, {81, 0xFFFF, 0}, {82, 50078, 0}, {83, 0xFFFF, 0},
    {84, 0xFFFF, 0}, {85, 0xFFFF, 0}, {86, 0xFFFF, 0}, {87, 0xFFFF, 0}, {88, 47, 0},
    {89, 0xFFFF, 0}, {90, 0xFFFF, 0}, {91, 0xFFFF, 0}, {92, 0xFFFF, 0}, {93, 0xFFFF, 0},
    {94, 0xFFFF, 0}, {95, 0xFFFF, 0}, {96, 0xFFFF, 0}, {97, 0xFFFF, 0}, {98, 0xFFFF, 0},
    {99, 0xFFFF, 0}, {100, 0xFFFF, 0}, {101, 0xFFFF, 0}, {102, 0xFFFF, 0}, {103, 0xFFFF, 0},
    {104, 0xFFFF, 0}, {105, 0xFFFF, 0}, {106, 0xFFFF, 0}, {107, 0xFFFF, 0}, {108, 0xFFFF, 0},
    {109, 0xFFFF, 0}, {110, 0xFFFF, 0}, {111, 0xFFFF, 0}, {112, 0xFFFF, 0}, {113, 0xFFFF, 0},
    {114, 0xFFFF, 0}, {115, 0xFFFF, 0}, {116, 0xFFFF, 0}, {117, 0xFFFF, 0}, {118, 0xFFFF, 0},
    {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0}, {270, 0xFFFF, 0}, {271, 0xFFFF, 0},
    {384, 109, 0}, {385, 110, 0}, {386, 111, 0}, {387, 112, 0}, {388, 113, 0}, {389, 114, 0},
    {390, 115, 0}, {391, 116, 0}, {392, 117, 0}, {393, 118, 0}, {449, 13027, 0}, {512, 512, 0},
    {513, 0xFFFF, 0}, {514, 0xFFFF, 0}, {515, 0xFFFF, 0}, {517, 0xFFFF, 0}, {518, 0xFFFF, 0},
    {519, 0xFFFF, 0}, {520, 0xFFFF, 0}, {521, 0xFFFF, 0}, {522, 0xFFFF, 0}, {523, 0xFFFF, 0},
    {524, 0xFFFF, 0}, {525, 0xFFFF, 0}, {526, 0xFFFF, 0}, {527, 0xFFFF, 0}, {528, 0xFFFF, 0},
    {529, 0xFFFF, 0}, {530, 0xFFFF, 0}, {531, 0xFFFF, 0}, {532, 0xFFFF, 0}, {533, 0xFFFF, 0},
    {534, 0xFFFF, 0}, {535, 0xFFFF, 0}, {536, 0xFFFF, 0}, {537, 0xFFFF, 0}, {538, 0xFFFF, 0},
    {539, 0xFFFF, 0}, {540, 0xFFFF, 0}, {541, 0xFFFF, 0}, {542, 0xFFFF, 0}, {543, 0xFFFF, 0},
    {544, 0xFFFF, 0}, {545, 0xFFFF, 0}, {546, 0xFFFF, 0}, {547, 0xFFFF, 0}, {548, 0xFFFF, 0},
    {549, 0xFFFF, 0}, {550, 0xFFFF, 0}, {551, 0xFFFF, 0}, {552, 0xFFFF, 0}, {553, 0xFFFF, 0},
    {554, 0xFFFF, 0}, {555, 0xFFFF, 0}, {556, 0xFFFF, 0}, {557, 0xFFFF, 0}, {558, 0xFFFF, 0},
    {559, 0xFFFF, 0}, {560, 0xFFFF, 0}, {561, 0xFFFF, 0}, {562, 0xFFFF, 0}, {1024, 0xFFFF, 0},
    {0, 0, 0},
};

// 10177 vdmTray3Paper
extern const ItemValueMap g_ValueMap_10177[] = {
    {0, 1201, 0}, {1, 48, 0}, {2, 0xFFFF, 0}, {3, 51, 0}, {4, 0xFFFF, 0}, {5, 49, 0}, {6, 50, 0},
    {7, 0xFFFF, 0}, {8, 40, 0}, {9, 41, 0}, {10, 0xFFFF, 0}, {11, 42, 0}, {12, 45, 0}, {13, 46, 0},
    {14, 0xFFFF, 0}, {15, 0xFFFF, 0}, {16, 0xFFFF, 0}, {17, 0xFFFF, 0}, {18, 0xFFFF, 0},
    {19, 0xFFFF, 0}, {20, 0xFFFF, 0}, {21, 0xFFFF, 0}, {22, 0xFFFF, 0}, {23, 0xFFFF, 0},
    {24, 0xFFFF, 0}, {25, 0xFFFF, 0}, {26, 0xFFFF, 0}, {27, 0xFFFF, 0}, {28, 0xFFFF, 0},
    {29, 0xFFFF, 0}, {30, 0xFFFF, 0}, {31, 0xFFFF, 0}, {32, 0xFFFF, 0}, {33, 0xFFFF, 0},
    {34, 0xFFFF, 0}, {35, 0xFFFF, 0}, {36, 0xFFFF, 0}, {37, 0xFFFF, 0}, {38, 0xFFFF, 0},
    {39, 0xFFFF, 0}, {40, 0xFFFF, 0}, {41, 0xFFFF, 0}, {42, 0xFFFF, 0}, {43, 44, 0},
    {44, 0xFFFF, 0}, {45, 0xFFFF, 0}, {46, 0xFFFF, 0}, {47, 0xFFFF, 0}, {48, 0xFFFF, 0},
    {49, 0xFFFF, 0}, {50, 0xFFFF, 0}, {51, 0xFFFF, 0}, {52, 0xFFFF, 0}, {53, 0xFFFF, 0},
    {54, 0xFFFF, 0}, {55, 0xFFFF, 0}, {56, 0xFFFF, 0}, {57, 0xFFFF, 0}, {58, 0xFFFF, 0},
    {59, 0xFFFF, 0}, {60, 0xFFFF, 0}, {61, 0xFFFF, 0}, {62, 0xFFFF, 0}, {63, 0xFFFF, 0},
    {64, 0xFFFF, 0}, {65, 0xFFFF, 0}, {66, 0xFFFF, 0}, {67, 0xFFFF, 0}, {68, 0xFFFF, 0},
    {69, 0xFFFF, 0}, {70, 43, 0}, {71, 0xFFFF, 0}, {72, 0xFFFF, 0}, {73, 0xFFFF, 0},
    {74, 0xFFFF, 0}, {75, 0xFFFF, 0}, {76, 0xFFFF, 0}, {77, 0xFFFF, 0}, {78, 0xFFFF, 0},
    {79, 0xFFFF, 0}, {80, 0xFFFF, 0}, {81, 0xFFFF, 0}, {82, 50078, 0}, {83, 0xFFFF, 0},
    {84, 0xFFFF, 0}, {85, 0xFFFF, 0}, {86, 0xFFFF, 0}, {87, 0xFFFF, 0}, {88, 47, 0},
    {89, 0xFFFF, 0}, {90, 0xFFFF, 0}, {91, 0xFFFF, 0}, {92, 0xFFFF, 0}, {93, 0xFFFF, 0},
    {94, 0xFFFF, 0}, {95, 0xFFFF, 0}, {96, 0xFFFF, 0}, {97, 0xFFFF, 0}, {98, 0xFFFF, 0},
    {99, 0xFFFF, 0}, {100, 0xFFFF, 0}, {101, 0xFFFF, 0}, {102, 0xFFFF, 0}, {103, 0xFFFF, 0},
    {104, 0xFFFF, 0}, {105, 0xFFFF, 0}, {106, 0xFFFF, 0}, {107, 0xFFFF, 0}, {108, 0xFFFF, 0},
    {109, 0xFFFF, 0}, {110, 0xFFFF, 0}, {111, 0xFFFF, 0}, {112, 0xFFFF, 0}, {113, 0xFFFF, 0},
    {114, 0xFFFF, 0}, {115, 0xFFFF, 0}, {116, 0xFFFF, 0}, {117, 0xFFFF, 0}, {118, 0xFFFF, 0},
    {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0}, {270, 0xFFFF, 0}, {271, 0xFFFF, 0},
    {384, 109, 0}, {385, 110, 0}, {386, 111, 0}, {387, 112, 0}, {388, 113, 0}, {389, 114, 0},
    {390, 115, 0}, {391, 116, 0}, {392, 117, 0}, {393, 118, 0}, {449, 13027, 0}, {512, 512, 0},
    {513, 0xFFFF, 0}, {514, 0xFFFF, 0}, {515, 0xFFFF, 0}, {517, 0xFFFF, 0}, {518, 0xFFFF, 0},
    {519, 0xFFFF, 0}, {520, 0xFFFF, 0}, {521, 0xFFFF, 0}, {522, 0xFFFF, 0}, {523, 0xFFFF, 0},
    {524, 0xFFFF, 0}, {525, 0xFFFF, 0}, {526, 0xFFFF, 0}, {527, 0xFFFF, 0}, {528, 0xFFFF, 0},
    {529, 0xFFFF, 0}, {530, 0xFFFF, 0}, {531, 0xFFFF, 0}, {532, 0xFFFF, 0}, {533, 0xFFFF, 0},
    {534, 0xFFFF, 0}, {535, 0xFFFF, 0}, {536, 0xFFFF, 0}, {537, 0xFFFF, 0}, {538, 0xFFFF, 0},
    {539, 0xFFFF, 0}, {540, 0xFFFF, 0}, {541, 0xFFFF, 0}, {542, 0xFFFF, 0}, {543, 0xFFFF, 0},
    {544, 0xFFFF, 0}, {545, 0xFFFF, 0}, {546, 0xFFFF, 0}, {547, 0xFFFF, 0}, {548, 0xFFFF, 0},
    {549, 0xFFFF, 0}, {550, 0xFFFF, 0}, {551, 0xFFFF, 0}, {552, 0xFFFF, 0}, {553, 0xFFFF, 0},
    {554, 0xFFFF, 0}, {555, 0xFFFF, 0}, {556, 0xFFFF, 0}, {557, 0xFFFF, 0}, {558, 0xFFFF, 0},
    {559, 0xFFFF, 0}, {560, 0xFFFF, 0}, {561, 0xFFFF, 0}, {562, 0xFFFF, 0}, {1024, 0xFFFF, 0},
    {0, 0, 0},
};

// 10178 vdmTray4Paper
extern const ItemValueMap g_ValueMap_10178[] = {
    {0, 1201, 0}, {1, 48, 0}, {2, 0xFFFF, 0}, {3, 51, 0}, {4, 0xFFFF, 0}, {5, 49, 0}, {6, 50, 0},
    {7, 0xFFFF, 0}, {8, 40, 0}, {9, 41, 0}, {10, 0xFFFF, 0}, {11, 42, 0}, {12, 45, 0}, {13, 46, 0},
    {14, 0xFFFF, 0}, {15, 0xFFFF, 0}, {16, 0xFFFF, 0}, {17, 0xFFFF, 0}, {18, 0xFFFF, 0},
    {19, 0xFFFF, 0}, {20, 0xFFFF, 0}, {21, 0xFFFF, 0}, {22, 0xFFFF, 0}, {23, 0xFFFF, 0},
    {24, 0xFFFF, 0}, {25, 0xFFFF, 0}, {26, 0xFFFF, 0}, {27, 0xFFFF, 0}, {28, 0xFFFF, 0},
    {29, 0xFFFF, 0}, {30, 0xFFFF, 0}, {31, 0xFFFF, 0}, {32, 0xFFFF, 0}, {33, 0xFFFF, 0},
    {34, 0xFFFF, 0}, {35, 0xFFFF, 0}, {36, 0xFFFF, 0}, {37, 0xFFFF, 0}, {38, 0xFFFF, 0},
    {39, 0xFFFF, 0}, {40, 0xFFFF, 0}, {41, 0xFFFF, 0}, {42, 0xFFFF, 0}, {43, 44, 0},
    {44, 0xFFFF, 0}, {45, 0xFFFF, 0}, {46, 0xFFFF, 0}, {47, 0xFFFF, 0}, {48, 0xFFFF, 0},
    {49, 0xFFFF, 0}, {50, 0xFFFF, 0}, {51, 0xFFFF, 0}, {52, 0xFFFF, 0}, {53, 0xFFFF, 0},
    {54, 0xFFFF, 0}, {55, 0xFFFF, 0}, {56, 0xFFFF, 0}, {57, 0xFFFF, 0}, {58, 0xFFFF, 0},
    {59, 0xFFFF, 0}, {60, 0xFFFF, 0}, {61, 0xFFFF, 0}, {62, 0xFFFF, 0}, {63, 0xFFFF, 0},
    {64, 0xFFFF, 0}, {65, 0xFFFF, 0}, {66, 0xFFFF, 0}, {67, 0xFFFF, 0}, {68, 0xFFFF, 0},
    {69, 0xFFFF, 0}, {70, 43, 0}, {71, 0xFFFF, 0}, {72, 0xFFFF, 0}, {73, 0xFFFF, 0},
    {74, 0xFFFF, 0}, {75, 0xFFFF, 0}, {76, 0xFFFF, 0}, {77, 0xFFFF, 0}, {78, 0xFFFF, 0},
    {79, 0xFFFF, 0}, {80, 0xFFFF, 0}, {81, 0xFFFF, 0}, {82, 50078, 0}, {83, 0xFFFF, 0},
    {84, 0xFFFF, 0}, {85, 0xFFFF, 0}, {86, 0xFFFF, 0}, {87, 0xFFFF, 0}, {88, 47, 0},
    {89, 0xFFFF, 0}, {90, 0xFFFF, 0}, {91, 0xFFFF, 0}, {92, 0xFFFF, 0}, {93, 0xFFFF, 0},
    {94, 0xFFFF, 0}, {95, 0xFFFF, 0}, {96, 0xFFFF, 0}, {97, 0xFFFF, 0}, {98, 0xFFFF, 0},
    {99, 0xFFFF, 0}, {100, 0xFFFF, 0}, {101, 0xFFFF, 0}, {102, 0xFFFF, 0}, {103, 0xFFFF, 0},
    {104, 0xFFFF, 0}, {105, 0xFFFF, 0}, {106, 0xFFFF, 0}, {107, 0xFFFF, 0}, {108, 0xFFFF, 0},
    {109, 0xFFFF, 0}, {110, 0xFFFF, 0}, {111, 0xFFFF, 0}, {112, 0xFFFF, 0}, {113, 0xFFFF, 0},
    {114, 0xFFFF, 0}, {115, 0xFFFF, 0}, {116, 0xFFFF, 0}, {117, 0xFFFF, 0}, {118, 0xFFFF, 0},
    {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0}, {270, 0xFFFF, 0}, {271, 0xFFFF, 0},
    {384, 109, 0}, {385, 110, 0}, {386, 111, 0}, {387, 112, 0}, {388, 113, 0}, {389, 114, 0},
    {390, 115, 0}, {391, 116, 0}, {392, 117, 0}, {393, 118, 0}, {449, 13027, 0}, {512, 512, 0},
    {513, 0xFFFF, 0}, {514, 0xFFFF, 0}, {515, 0xFFFF, 0}, {517, 0xFFFF, 0}, {518, 0xFFFF, 0},
    {519, 0xFFFF, 0}, {520, 0xFFFF, 0}, {521, 0xFFFF, 0}, {522, 0xFFFF, 0}, {523, 0xFFFF, 0},
    {524, 0xFFFF, 0}, {525, 0xFFFF, 0}, {526, 0xFFFF, 0}, {527, 0xFFFF, 0}, {528, 0xFFFF, 0},
    {529, 0xFFFF, 0}, {530, 0xFFFF, 0}, {531, 0xFFFF, 0}, {532, 0xFFFF, 0}, {533, 0xFFFF, 0},
    {534, 0xFFFF, 0}, {535, 0xFFFF, 0}, {536, 0xFFFF, 0}, {537, 0xFFFF, 0}, {538, 0xFFFF, 0},
    {539, 0xFFFF, 0}, {540, 0xFFFF, 0}, {541, 0xFFFF, 0}, {542, 0xFFFF, 0}, {543, 0xFFFF, 0},
    {544, 0xFFFF, 0}, {545, 0xFFFF, 0}, {546, 0xFFFF, 0}, {547, 0xFFFF, 0}, {548, 0xFFFF, 0},
    {549, 0xFFFF, 0}, {550, 0xFFFF, 0}, {551, 0xFFFF, 0}, {552, 0xFFFF, 0}, {553, 0xFFFF, 0},
    {554, 0xFFFF, 0}, {555, 0xFFFF, 0}, {556, 0xFFFF, 0}, {557, 0xFFFF, 0}, {558, 0xFFFF, 0},
    {559, 0xFFFF, 0}, {560, 0xFFFF, 0}, {561, 0xFFFF, 0}, {562, 0xFFFF, 0}, {1024, 0xFFFF, 0},
    {0, 0, 0},
};

// 10200 vdmTray26PaperLCT1
extern const ItemValueMap g_ValueMap_10200[] = {
    {0, 1201, 0}, {1, 48, 0}, {2, 0xFFFF, 0}, {3, 51, 0}, {4, 0xFFFF, 0}, {5, 49, 0}, {6, 50, 0},
    {7, 0xFFFF, 0}, {8, 40, 0}, {9, 41, 0}, {10, 0xFFFF, 0}, {11, 42, 0}, {12, 45, 0}, {13, 46, 0},
    {14, 0xFFFF, 0}, {15, 0xFFFF, 0}, {16, 0xFFFF, 0}, {17, 0xFFFF, 0}, {18, 0xFFFF, 0},
    {19, 0xFFFF, 0}, {20, 0xFFFF, 0}, {21, 0xFFFF, 0}, {22, 0xFFFF, 0}, {23, 0xFFFF, 0},
    {24, 0xFFFF, 0}, {25, 0xFFFF, 0}, {26, 0xFFFF, 0}, {27, 0xFFFF, 0}, {28, 0xFFFF, 0},
    {29, 0xFFFF, 0}, {30, 0xFFFF, 0}, {31, 0xFFFF, 0}, {32, 0xFFFF, 0}, {33, 0xFFFF, 0},
    {34, 0xFFFF, 0}, {35, 0xFFFF, 0}, {36, 0xFFFF, 0}, {37, 0xFFFF, 0}, {38, 0xFFFF, 0},
    {39, 0xFFFF, 0}, {40, 0xFFFF, 0}, {41, 0xFFFF, 0}, {42, 0xFFFF, 0}, {43, 44, 0},
    {44, 0xFFFF, 0}, {45, 0xFFFF, 0}, {46, 0xFFFF, 0}, {47, 0xFFFF, 0}, {48, 0xFFFF, 0},
    {49, 0xFFFF, 0}, {50, 0xFFFF, 0}, {51, 0xFFFF, 0}, {52, 0xFFFF, 0}, {53, 0xFFFF, 0},
    {54, 0xFFFF, 0}, {55, 0xFFFF, 0}, {56, 0xFFFF, 0}, {57, 0xFFFF, 0}, {58, 0xFFFF, 0},
    {59, 0xFFFF, 0}, {60, 0xFFFF, 0}, {61, 0xFFFF, 0}, {62, 0xFFFF, 0}, {63, 0xFFFF, 0},
    {64, 0xFFFF, 0}, {65, 0xFFFF, 0}, {66, 0xFFFF, 0}, {67, 0xFFFF, 0}, {68, 0xFFFF, 0},
    {69, 0xFFFF, 0}, {70, 43, 0}, {71, 0xFFFF, 0}, {72, 0xFFFF, 0}, {73, 0xFFFF, 0},
    {74, 0xFFFF, 0}, {75, 0xFFFF, 0}, {76, 0xFFFF, 0}, {77, 0xFFFF, 0}, {78, 0xFFFF, 0},
    {79, 0xFFFF, 0}, {80, 0xFFFF, 0}, {81, 0xFFFF, 0}, {82, 50078, 0}, {83, 0xFFFF, 0},
    {84, 0xFFFF, 0}, {85, 0xFFFF, 0}, {86, 0xFFFF, 0}, {87, 0xFFFF, 0}, {88, 47, 0},
    {89, 0xFFFF, 0}, {90, 0xFFFF, 0}, {91, 0xFFFF, 0}, {92, 0xFFFF, 0}, {93, 0xFFFF, 0},
    {94, 0xFFFF, 0}, {95, 0xFFFF, 0}, {96, 0xFFFF, 0}, {97, 0xFFFF, 0}, {98, 0xFFFF, 0},
    {99, 0xFFFF, 0}, {100, 0xFFFF, 0}, {101, 0xFFFF, 0}, {102, 0xFFFF, 0}, {103, 0xFFFF, 0},
    {104, 0xFFFF, 0}, {105, 0xFFFF, 0}, {106, 0xFFFF, 0}, {107, 0xFFFF, 0}, {108, 0xFFFF, 0},
    {109, 0xFFFF, 0}, {110, 0xFFFF, 0}, {111, 0xFFFF, 0}, {112, 0xFFFF, 0}, {113, 0xFFFF, 0},
    {114, 0xFFFF, 0}, {115, 0xFFFF, 0}, {116, 0xFFFF, 0}, {117, 0xFFFF, 0}, {118, 0xFFFF, 0},
    {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0}, {270, 0xFFFF, 0}, {271, 0xFFFF, 0},
    {384, 109, 0}, {385, 110, 0}, {386, 111, 0}, {387, 112, 0}, {388, 113, 0}, {389, 114, 0},
    {390, 115, 0}, {391, 116, 0}, {392, 117, 0}, {393, 118, 0}, {449, 13027, 0}, {512, 512, 0},
    {513, 0xFFFF, 0}, {514, 0xFFFF, 0}, {515, 0xFFFF, 0}, {517, 0xFFFF, 0}, {518, 0xFFFF, 0},
    {519, 0xFFFF, 0}, {520, 0xFFFF, 0}, {521, 0xFFFF, 0}, {522, 0xFFFF, 0}, {523, 0xFFFF, 0},
    {524, 0xFFFF, 0}, {525, 0xFFFF, 0}, {526, 0xFFFF, 0}, {527, 0xFFFF, 0}, {528, 0xFFFF, 0},
    {529, 0xFFFF, 0}, {530, 0xFFFF, 0}, {531, 0xFFFF, 0}, {532, 0xFFFF, 0}, {533, 0xFFFF, 0},
    {534, 0xFFFF, 0}, {535, 0xFFFF, 0}, {536, 0xFFFF, 0}, {537, 0xFFFF, 0}, {538, 0xFFFF, 0},
    {539, 0xFFFF, 0}, {540, 0xFFFF, 0}, {541, 0xFFFF, 0}, {542, 0xFFFF, 0}, {543, 0xFFFF, 0},
    {544, 0xFFFF, 0}, {545, 0xFFFF, 0}, {546, 0xFFFF, 0}, {547, 0xFFFF, 0}, {548, 0xFFFF, 0},
    {549, 0xFFFF, 0}, {550, 0xFFFF, 0}, {551, 0xFFFF, 0}, {552, 0xFFFF, 0}, {553, 0xFFFF, 0},
    {554, 0xFFFF, 0}, {555, 0xFFFF, 0}, {556, 0xFFFF, 0}, {557, 0xFFFF, 0}, {558, 0xFFFF, 0},
    {559, 0xFFFF, 0}, {560, 0xFFFF, 0}, {561, 0xFFFF, 0}, {562, 0xFFFF, 0}, {1024, 0xFFFF, 0},
    {0, 0, 0},
};

// 10202 vdmTray28PaperManual
extern const ItemValueMap g_ValueMap_10202[] = {
    {0, 1201, 0}, {1, 48, 0}, {2, 0xFFFF, 0}, {3, 51, 0}, {4, 0xFFFF, 0}, {5, 49, 0}, {6, 50, 0},
    {7, 0xFFFF, 0}, {8, 40, 0}, {9, 41, 0}, {10, 0xFFFF, 0}, {11, 42, 0}, {12, 45, 0}, {13, 46, 0},
    {14, 0xFFFF, 0}, {15, 0xFFFF, 0}, {16, 0xFFFF, 0}, {17, 0xFFFF, 0}, {18, 0xFFFF, 0},
    {19, 0xFFFF, 0}, {20, 0xFFFF, 0}, {21, 0xFFFF, 0}, {22, 0xFFFF, 0}, {23, 0xFFFF, 0},
    {24, 0xFFFF, 0}, {25, 0xFFFF, 0}, {26, 0xFFFF, 0}, {27, 0xFFFF, 0}, {28, 0xFFFF, 0},
    {29, 0xFFFF, 0}, {30, 0xFFFF, 0}, {31, 0xFFFF, 0}, {32, 0xFFFF, 0}, {33, 0xFFFF, 0},
    {34, 0xFFFF, 0}, {35, 0xFFFF, 0}, {36, 0xFFFF, 0}, {37, 0xFFFF, 0}, {38, 0xFFFF, 0},
    {39, 0xFFFF, 0}, {40, 0xFFFF, 0}, {41, 0xFFFF, 0}, {42, 0xFFFF, 0}, {43, 44, 0},
    {44, 0xFFFF, 0}, {45, 0xFFFF, 0}, {46, 0xFFFF, 0}, {47, 0xFFFF, 0}, {48, 0xFFFF, 0},
    {49, 0xFFFF, 0}, {50, 0xFFFF, 0}, {51, 0xFFFF, 0}, {52, 0xFFFF, 0}, {53, 0xFFFF, 0},
    {54, 0xFFFF, 0}, {55, 0xFFFF, 0}, {56, 0xFFFF, 0}, {57, 0xFFFF, 0}, {58, 0xFFFF, 0},
    {59, 0xFFFF, 0}, {60, 0xFFFF, 0}, {61, 0xFFFF, 0}, {62, 0xFFFF, 0}, {63, 0xFFFF, 0},
    {64, 0xFFFF, 0}, {65, 0xFFFF, 0}, {66, 0xFFFF, 0}, {67, 0xFFFF, 0}, {68, 0xFFFF, 0},
    {69, 0xFFFF, 0}, {70, 43, 0}, {71, 0xFFFF, 0}, {72, 0xFFFF, 0}, {73, 0xFFFF, 0},
    {74, 0xFFFF, 0}, {75, 0xFFFF, 0}, {76, 0xFFFF, 0}, {77, 0xFFFF, 0}, {78, 0xFFFF, 0},
    {79, 0xFFFF, 0}, {80, 0xFFFF, 0}, {81, 0xFFFF, 0}, {82, 50078, 0}, {83, 0xFFFF, 0},
    {84, 0xFFFF, 0}, {85, 0xFFFF, 0}, {86, 0xFFFF, 0}, {87, 0xFFFF, 0}, {88, 47, 0},
    {89, 0xFFFF, 0}, {90, 0xFFFF, 0}, {91, 0xFFFF, 0}, {92, 0xFFFF, 0}, {93, 0xFFFF, 0},
    {94, 0xFFFF, 0}, {95, 0xFFFF, 0}, {96, 0xFFFF, 0}, {97, 0xFFFF, 0}, {98, 0xFFFF, 0},
    {99, 0xFFFF, 0}, {100, 0xFFFF, 0}, {101, 0xFFFF, 0}, {102, 0xFFFF, 0}, {103, 0xFFFF, 0},
    {104, 0xFFFF, 0}, {105, 0xFFFF, 0}, {106, 0xFFFF, 0}, {107, 0xFFFF, 0}, {108, 0xFFFF, 0},
    {109, 0xFFFF, 0}, {110, 0xFFFF, 0}, {111, 0xFFFF, 0}, {112, 0xFFFF, 0}, {113, 0xFFFF, 0},
    {114, 0xFFFF, 0}, {115, 0xFFFF, 0}, {116, 0xFFFF, 0}, {117, 0xFFFF, 0}, {118, 0xFFFF, 0},
    {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0}, {270, 0xFFFF, 0}, {271, 0xFFFF, 0},
    {384, 109, 0}, {385, 110, 0}, {386, 111, 0}, {387, 112, 0}, {388, 113, 0}, {389, 114, 0},
    {390, 115, 0}, {391, 116, 0}, {392, 117, 0}, {393, 118, 0}, {449, 13027, 0}, {512, 512, 0},
    {513, 0xFFFF, 0}, {514, 0xFFFF, 0}, {515, 0xFFFF, 0}, {517, 0xFFFF, 0}, {518, 0xFFFF, 0},
    {519, 0xFFFF, 0}, {520, 0xFFFF, 0}, {521, 0xFFFF, 0}, {522, 0xFFFF, 0}, {523, 0xFFFF, 0},
    {524, 0xFFFF, 0}, {525, 0xFFFF, 0}, {526, 0xFFFF, 0}, {527, 0xFFFF, 0}, {528, 0xFFFF, 0},
    {529, 0xFFFF, 0}, {530, 0xFFFF, 0}, {531, 0xFFFF, 0}, {532, 0xFFFF, 0}, {533, 0xFFFF, 0},
    {534, 0xFFFF, 0}, {535, 0xFFFF, 0}, {536, 0xFFFF, 0}, {537, 0xFFFF, 0}, {538, 0xFFFF, 0},
    {539, 0xFFFF, 0}, {540, 0xFFFF, 0}, {541, 0xFFFF, 0}, {542, 0xFFFF, 0}, {543, 0xFFFF, 0},
    {544, 0xFFFF, 0}, {545, 0xFFFF, 0}, {546, 0xFFFF, 0}, {547, 0xFFFF, 0}, {548, 0xFFFF, 0},
    {549, 0xFFFF, 0}, {550, 0xFFFF, 0}, {551, 0xFFFF, 0}, {552, 0xFFFF, 0}, {553, 0xFFFF, 0},
    {554, 0xFFFF, 0}, {555, 0xFFFF, 0}, {556, 0xFFFF, 0}, {557, 0xFFFF, 0}, {558, 0xFFFF, 0},
    {559, 0xFFFF, 0}, {560, 0xFFFF, 0}, {561, 0xFFFF, 0}, {562, 0xFFFF, 0}, {1024, 0xFFFF, 0},
    {0, 0, 0},
};

// 10207 vdmTray1Media
extern const ItemValueMap g_ValueMap_10207[] = {
    {0, 1201, 0}, {1, 10, 0}, {2, 13, 0}, {3, 802, 0}, {257, 13545, 0}, {258, 13012, 0},
    {259, 0xFFFF, 0}, {260, 11, 0}, {261, 0xFFFF, 0}, {262, 20, 0}, {263, 0xFFFF, 0}, {264, 16, 0},
    {265, 17, 0}, {266, 0xFFFF, 0}, {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0},
    {270, 0xFFFF, 0}, {271, 431, 0}, {272, 0xFFFF, 0}, {273, 0xFFFF, 0}, {274, 0xFFFF, 0},
    {275, 0xFFFF, 0}, {276, 13366, 0}, {279, 0xFFFF, 0}, {280, 0xFFFF, 0}, {281, 0xFFFF, 0},
    {282, 0xFFFF, 0}, {283, 0xFFFF, 0}, {284, 0xFFFF, 0}, {285, 0xFFFF, 0}, {286, 0xFFFF, 0},
    {287, 0xFFFF, 0}, {288, 0xFFFF, 0}, {289, 0xFFFF, 0}, {290, 0xFFFF, 0}, {291, 13013, 0},
    {292, 0xFFFF, 0}, {293, 13546, 0}, {294, 0xFFFF, 0}, {295, 0xFFFF, 0}, {296, 0xFFFF, 0},
    {297, 0xFFFF, 0}, {298, 13499, 0}, {299, 0xFFFF, 0}, {300, 0xFFFF, 0}, {301, 0xFFFF, 0},
    {302, 13572, 0}, {385, 0xFFFF, 0}, {386, 0xFFFF, 0}, {513, 409, 0}, {514, 0xFFFF, 0},
    {515, 13547, 0}, {516, 0xFFFF, 0}, {517, 0xFFFF, 0}, {518, 0xFFFF, 0}, {519, 13570, 0},
    {520, 0xFFFF, 0}, {1025, 0xFFFF, 0}, {1026, 0xFFFF, 0}, {1027, 0xFFFF, 0}, {1028, 0xFFFF, 0},
    {1029, 0xFFFF, 0}, {1030, 0xFFFF, 0}, {1031, 0xFFFF, 0}, {1032, 0xFFFF, 0}, {1033, 0xFFFF, 0},
    {1034, 0xFFFF, 0}, {1035, 0xFFFF, 0}, {1036, 0xFFFF, 0}, {1037, 0xFFFF, 0}, {1038, 0xFFFF, 0},
    {1039, 0xFFFF, 0}, {1040, 0xFFFF, 0}, {0, 0, 0},
};

// 10208 vdmTray2Media
extern const ItemValueMap g_ValueMap_10208[] = {
    {0, 1201, 0}, {1, 10, 0}, {2, 13, 0}, {3, 802, 0}, {257, 13545, 0}, {258, 13012, 0},
    {259, 0xFFFF, 0}, {260, 11, 0}, {261, 0xFFFF, 0}, {262, 20, 0}, {263, 0xFFFF, 0}, {264, 16, 0},
    {265, 17, 0}, {266, 0xFFFF, 0}, {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0},
    {270, 0xFFFF, 0}, {271, 431, 0}, {272, 0xFFFF, 0}, {273, 0xFFFF, 0}, {274, 0xFFFF, 0},
    {275, 0xFFFF, 0}, {276, 13366, 0}, {279, 0xFFFF, 0}, {280, 0xFFFF, 0}, {281, 0xFFFF, 0},
    {282, 0xFFFF, 0}, {283, 0xFFFF, 0}, {284, 0xFFFF, 0}, {285, 0xFFFF, 0}, {286, 0xFFFF, 0},
    {287, 0xFFFF, 0}, {288, 0xFFFF, 0}, {289, 0xFFFF, 0}, {290, 0xFFFF, 0}, {291, 13013, 0},
    {292, 0xFFFF, 0}, {293, 13546, 0}, {294, 0xFFFF, 0}, {295, 0xFFFF, 0}, {296, 0xFFFF, 0},
    {297, 0xFFFF, 0}, {298, 13499, 0}, {299, 0xFFFF, 0}, {300, 0xFFFF, 0}, {301, 0xFFFF, 0},
    {302, 13572, 0}, {385, 0xFFFF, 0}, {386, 0xFFFF, 0}, {513, 409, 0}, {514, 0xFFFF, 0},
    {515, 13547, 0}, {516, 0xFFFF, 0}, {517, 0xFFFF, 0}, {518, 0xFFFF, 0}, {519, 13570, 0},
    {520, 0xFFFF, 0}, {1025, 0xFFFF, 0}, {1026, 0xFFFF, 0}, {1027, 0xFFFF, 0}, {1028, 0xFFFF, 0},
    {1029, 0xFFFF, 0}, {1030, 0xFFFF, 0}, {1031, 0xFFFF, 0}, {1032, 0xFFFF, 0}, {1033, 0xFFFF, 0},
    {1034, 0xFFFF, 0}, {1035, 0xFFFF, 0}, {1036, 0xFFFF, 0}, {1037, 0xFFFF, 0}, {1038, 0xFFFF, 0},
    {1039, 0xFFFF, 0}, {1040, 0xFFFF, 0}, {0, 0, 0},
};

// 10209 vdmTray3Media
extern const ItemValueMap g_ValueMap_10209[] = {
    {0, 1201, 0}, {1, 10, 0}, {2, 13, 0}, {3, 802, 0}, {257, 13545, 0}, {258, 13012, 0},
    {259, 0xFFFF, 0}, {260, 11, 0}, {261, 0xFFFF, 0}, {262, 20, 0}, {263, 0xFFFF, 0}, {264, 16, 0},
    {265, 17, 0}, {266, 0xFFFF, 0}, {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0},
    {270, 0xFFFF, 0}, {271, 431, 0}, {272, 0xFFFF, 0}, {273, 0xFFFF, 0}, {274, 0xFFFF, 0},
    {275, 0xFFFF, 0}, {276, 13366, 0}, {279, 0xFFFF, 0}, {280, 0xFFFF, 0}, {281, 0xFFFF, 0},
    {282, 0xFFFF, 0}, {283, 0xFFFF, 0}, {284, 0xFFFF, 0}, {285, 0xFFFF, 0}, {286, 0xFFFF, 0},
    {287, 0xFFFF, 0}, {288, 0xFFFF, 0}, {289, 0xFFFF, 0}, {290, 0xFFFF, 0}, {291, 13013, 0},
    {292, 0xFFFF, 0}, {293, 13546, 0}, {294, 0xFFFF, 0}, {295, 0xFFFF, 0}, {296, 0xFFFF, 0},
    {297, 0xFFFF, 0}, {298, 13499, 0}, {299, 0xFFFF, 0}, {300, 0xFFFF, 0}, {301, 0xFFFF, 0},
    {302, 13572, 0}, {385, 0xFFFF, 0}, {386, 0xFFFF, 0}, {513, 409, 0}, {514, 0xFFFF, 0},
    {515, 13547, 0}, {516, 0xFFFF, 0}, {517, 0xFFFF, 0}, {518, 0xFFFF, 0}, {519, 13570, 0},
    {520, 0xFFFF, 0}, {1025, 0xFFFF, 0}, {1026, 0xFFFF, 0}, {1027, 0xFFFF, 0}, {1028, 0xFFFF, 0},
    {1029, 0xFFFF, 0}, {1030, 0xFFFF, 0}, {1031, 0xFFFF, 0}, {1032, 0xFFFF, 0}, {1033, 0xFFFF, 0},
    {1034, 0xFFFF, 0}, {1035, 0xFFFF, 0}, {1036, 0xFFFF, 0}, {1037, 0xFFFF, 0}, {1038, 0xFFFF, 0},
    {1039, 0xFFFF, 0}, {1040, 0xFFFF, 0}, {0, 0, 0},
};

// 10210 vdmTray4Media
extern const ItemValueMap g_ValueMap_10210[] = {
    {0, 1201, 0}, {1, 10, 0}, {2, 13, 0}, {3, 802, 0}, {257, 13545, 0}, {258, 13012, 0},
    {259, 0xFFFF, 0}, {260, 11, 0}, {261, 0xFFFF, 0}, {262, 20, 0}, {263, 0xFFFF, 0}, {264, 16, 0},
    {265, 17, 0}, {266, 0xFFFF, 0}, {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0},
    {270, 0xFFFF, 0}, {271, 431, 0}, {272, 0xFFFF, 0}, {273, 0xFFFF, 0}, {274, 0xFFFF, 0},
    {275, 0xFFFF, 0}, {276, 13366, 0}, {279, 0xFFFF, 0}, {280, 0xFFFF, 0}, {281, 0xFFFF, 0},
    {282, 0xFFFF, 0}, {283, 0xFFFF, 0}, {284, 0xFFFF, 0}, {285, 0xFFFF, 0}, {286, 0xFFFF, 0},
    {287, 0xFFFF, 0}, {288, 0xFFFF, 0}, {289, 0xFFFF, 0}, {290, 0xFFFF, 0}, {291, 13013, 0},
    {292, 0xFFFF, 0}, {293, 13546, 0}, {294, 0xFFFF, 0}, {295, 0xFFFF, 0}, {296, 0xFFFF, 0},
    {297, 0xFFFF, 0}, {298, 13499, 0}, {299, 0xFFFF, 0}, {300, 0xFFFF, 0}, {301, 0xFFFF, 0},
    {302, 13572, 0}, {385, 0xFFFF, 0}, {386, 0xFFFF, 0}, {513, 409, 0}, {514, 0xFFFF, 0},
    {515, 13547, 0}, {516, 0xFFFF, 0}, {517, 0xFFFF, 0}, {518, 0xFFFF, 0}, {519, 13570, 0},
    {520, 0xFFFF, 0}, {1025, 0xFFFF, 0}, {1026, 0xFFFF, 0}, {1027, 0xFFFF, 0}, {1028, 0xFFFF, 0},
    {1029, 0xFFFF, 0}, {1030, 0xFFFF, 0}, {1031, 0xFFFF, 0}, {1032, 0xFFFF, 0}, {1033, 0xFFFF, 0},
    {1034, 0xFFFF, 0}, {1035, 0xFFFF, 0}, {1036, 0xFFFF, 0}, {1037, 0xFFFF, 0}, {1038, 0xFFFF, 0},
    {1039, 0xFFFF, 0}, {1040, 0xFFFF, 0}, {0, 0, 0},
};

// 10232 vdmTray26MediaLCT1
extern const ItemValueMap g_ValueMap_10232[] = {
    {0, 1201, 0}, {1, 10, 0}, {2, 13, 0}, {3, 802, 0}, {257, 13545, 0}, {258, 13012, 0},
    {259, 0xFFFF, 0}, {260, 11, 0}, {261, 0xFFFF, 0}, {262, 20, 0}, {263, 0xFFFF, 0}, {264, 16, 0},
    {265, 17, 0}, {266, 0xFFFF, 0}, {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0},
    {270, 0xFFFF, 0}, {271, 431, 0}, {272, 0xFFFF, 0}, {273, 0xFFFF, 0}, {274, 0xFFFF, 0},
    {275, 0xFFFF, 0}, {276, 13366, 0}, {279, 0xFFFF, 0}, {280, 0xFFFF, 0}, {281, 0xFFFF, 0},
    {282, 0xFFFF, 0}, {283, 0xFFFF, 0}, {284, 0xFFFF, 0}, {285, 0xFFFF, 0}, {286, 0xFFFF, 0},
    {287, 0xFFFF, 0}, {288, 0xFFFF, 0}, {289, 0xFFFF, 0}, {290, 0xFFFF, 0}, {291, 13013, 0},
    {292, 0xFFFF, 0}, {293, 13546, 0}, {294, 0xFFFF, 0}, {295, 0xFFFF, 0}, {296, 0xFFFF, 0},
    {297, 0xFFFF, 0}, {298, 13499, 0}, {299, 0xFFFF, 0}, {300, 0xFFFF, 0}, {301, 0xFFFF, 0},
    {302, 13572, 0}, {385, 0xFFFF, 0}, {386, 0xFFFF, 0}, {513, 409, 0}, {514, 0xFFFF, 0},
    {515, 13547, 0}, {516, 0xFFFF, 0}, {517, 0xFFFF, 0}, {518, 0xFFFF, 0}, {519, 13570, 0},
    {520, 0xFFFF, 0}, {1025, 0xFFFF, 0}, {1026, 0xFFFF, 0}, {1027, 0xFFFF, 0}, {1028, 0xFFFF, 0},
    {1029, 0xFFFF, 0}, {1030, 0xFFFF, 0}, {1031, 0xFFFF, 0}, {1032, 0xFFFF, 0}, {1033, 0xFFFF, 0},
    {1034, 0xFFFF, 0}, {1035, 0xFFFF, 0}, {1036, 0xFFFF, 0}, {1037, 0xFFFF, 0}, {1038, 0xFFFF, 0},
    {1039, 0xFFFF, 0}, {1040, 0xFFFF, 0}, {0, 0, 0},
};

// 10234 vdmTray28MediaManual
extern const ItemValueMap g_ValueMap_10234[] = {
    {0, 1201, 0}, {1, 10, 0}, {2, 13, 0}, {3, 802, 0}, {257, 13545, 0}, {258, 13012, 0},
    {259, 0xFFFF, 0}, {260, 11, 0}, {261, 0xFFFF, 0}, {262, 20, 0}, {263, 0xFFFF, 0}, {264, 16, 0},
    {265, 17, 0}, {266, 0xFFFF, 0}, {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0},
    {270, 0xFFFF, 0}, {271, 431, 0}, {272, 0xFFFF, 0}, {273, 0xFFFF, 0}, {274, 0xFFFF, 0},
    {275, 0xFFFF, 0}, {276, 13366, 0}, {279, 0xFFFF, 0}, {280, 0xFFFF, 0}, {281, 0xFFFF, 0},
    {282, 0xFFFF, 0}, {283, 0xFFFF, 0}, {284, 0xFFFF, 0}, {285, 0xFFFF, 0}, {286, 0xFFFF, 0},
    {287, 0xFFFF, 0}, {288, 0xFFFF, 0}, {289, 0xFFFF, 0}, {290, 0xFFFF, 0}, {291, 13013, 0},
    {292, 0xFFFF, 0}, {293, 13546, 0}, {294, 0xFFFF, 0}, {295, 0xFFFF, 0}, {296, 0xFFFF, 0},
    {297, 0xFFFF, 0}, {298, 13499, 0}, {299, 0xFFFF, 0}, {300, 0xFFFF, 0}, {301, 0xFFFF, 0},
    {302, 13572, 0}, {385, 0xFFFF, 0}, {386, 0xFFFF, 0}, {513, 409, 0}, {514, 0xFFFF, 0},
    {515, 13547, 0}, {516, 0xFFFF, 0}, {517, 0xFFFF, 0}, {518, 0xFFFF, 0}, {519, 13570, 0},
    {520, 0xFFFF, 0}, {1025, 0xFFFF, 0}, {1026, 0xFFFF, 0}, {1027, 0xFFFF, 0}, {1028, 0xFFFF, 0},
    {1029, 0xFFFF, 0}, {1030, 0xFFFF, 0}, {1031, 0xFFFF, 0}, {1032, 0xFFFF, 0}, {1033, 0xFFFF, 0},
    {1034, 0xFFFF, 0}, {1035, 0xFFFF, 0}, {1036, 0xFFFF, 0}, {1037, 0xFFFF, 0}, {1038, 0xFFFF, 0},
    {1039, 0xFFFF, 0}, {1040, 0xFFFF, 0}, {0, 0, 0},
};

// 10276 vdmCoverDefTray
extern const ItemValueMap g_ValueMap_10276[] = {
    {1, 2, 0}, {2, 5, 0}, {3, 3, 0}, {4, 8, 0}, {5, 0xFFFF, 0}, {6, 0xFFFF, 0}, {7, 0xFFFF, 0},
    {8, 0xFFFF, 0}, {9, 0xFFFF, 0}, {10, 0xFFFF, 0}, {11, 169, 0}, {14, 0xFFFF, 0}, {15, 0xFFFF, 0},
    {256, 6, 0}, {257, 0xFFFF, 0}, {258, 0xFFFF, 0}, {259, 0xFFFF, 0}, {260, 0xFFFF, 0},
    {261, 0xFFFF, 0}, {262, 0xFFFF, 0}, {263, 0xFFFF, 0}, {264, 0xFFFF, 0}, {265, 0xFFFF, 0},
    {266, 0xFFFF, 0}, {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0}, {270, 0xFFFF, 0},
    {271, 0xFFFF, 0}, {272, 0xFFFF, 0}, {281, 0xFFFF, 0}, {282, 0xFFFF, 0}, {283, 0xFFFF, 0},
    {284, 0xFFFF, 0}, {285, 0xFFFF, 0}, {286, 0xFFFF, 0}, {287, 0xFFFF, 0}, {288, 0xFFFF, 0},
    {289, 0xFFFF, 0}, {290, 0xFFFF, 0}, {291, 0xFFFF, 0}, {292, 0xFFFF, 0}, {293, 0xFFFF, 0},
    {294, 0xFFFF, 0}, {295, 0xFFFF, 0}, {296, 0xFFFF, 0}, {297, 0xFFFF, 0}, {298, 0xFFFF, 0},
    {299, 0xFFFF, 0}, {0, 0, 0},
};

// 10277 vdmMPDefTray
extern const ItemValueMap g_ValueMap_10277[] = {
    {1, 2, 0}, {2, 5, 0}, {3, 3, 0}, {4, 8, 0}, {5, 0xFFFF, 0}, {6, 0xFFFF, 0}, {7, 0xFFFF, 0},
    {8, 0xFFFF, 0}, {9, 0xFFFF, 0}, {10, 0xFFFF, 0}, {11, 169, 0}, {14, 0xFFFF, 0}, {15, 0xFFFF, 0},
    {256, 6, 0}, {257, 0xFFFF, 0}, {258, 0xFFFF, 0}, {259, 0xFFFF, 0}, {260, 0xFFFF, 0},
    {261, 0xFFFF, 0}, {262, 0xFFFF, 0}, {263, 0xFFFF, 0}, {264, 0xFFFF, 0}, {265, 0xFFFF, 0},
    {266, 0xFFFF, 0}, {267, 0xFFFF, 0}, {268, 0xFFFF, 0}, {269, 0xFFFF, 0}, {270, 0xFFFF, 0},
    {271, 0xFFFF, 0}, {272, 0xFFFF, 0}, {281, 0xFFFF, 0}, {282, 0xFFFF, 0}, {283, 0xFFFF, 0},
    {284, 0xFFFF, 0}, {285, 0xFFFF, 0}, {286, 0xFFFF, 0}, {287, 0xFFFF, 0}, {288, 0xFFFF, 0},
    {289, 0xFFFF, 0}, {290, 0xFFFF, 0}, {291, 0xFFFF, 0}, {292, 0xFFFF, 0}, {293, 0xFFFF, 0},
    {294, 0xFFFF, 0}, {295, 0xFFFF, 0}, {296, 0xFFFF, 0}, {297, 0xFFFF, 0}, {298, 0xFFFF, 0},
    {299, 0xFFFF, 0}, {0, 0, 0},
};

// 10434 vdmLockDstResolutionBoth
extern const ItemValueMap g_ValueMap_10434[] = {
    {1, 435, 0}, {2, 0xFFFF, 0}, {3, 341, 0}, {4, 343, 0}, {5, 0xFFFF, 0}, {6, 498, 0},
    {7, 0xFFFF, 0}, {17, 342, 0}, {18, 434, 0}, {19, 13222, 0}, {20, 0xFFFF, 0}, {33, 0xFFFF, 0},
    {34, 0xFFFF, 0}, {35, 0xFFFF, 0}, {36, 0xFFFF, 0}, {37, 0xFFFF, 0}, {0, 0, 0},
};

static const ValueMapIndexRow s_valueMapIndex[STATIC_VALUE_MAP_COUNT] = {
    {ITEM_dmOrientation, 1, 3, g_ValueMap_7},
    {ITEM_dmPaperSize, 1, 187, g_ValueMap_8},
    {ITEM_dmDefaultSource, 1, 50, g_ValueMap_13},
    {ITEM_dmColor, 1, 3, g_ValueMap_15},
    {ITEM_vdmUIModeChange, 1, 3, g_ValueMap_36},
    {ITEM_vdmPresetNo, 1, 17, g_ValueMap_37},
    {ITEM_vdmOutPaperSize, 1, 191, g_ValueMap_46},
    {ITEM_vdmOutputTrayID, 1, 53, g_ValueMap_53},
    {ITEM_vdmMediaType, 1, 74, g_ValueMap_54},
    {ITEM_vdmScaleType, 1, 5, g_ValueMap_87},
    {ITEM_vdmNUPPOSTKind, 1, 17, g_ValueMap_91},
    {ITEM_vdmNUPType, 2, 88, g_ValueMap_92},
    {ITEM_vdmDuplexType, 2, 22, g_ValueMap_94},
    {ITEM_vdmShiftDir, 1, 6, g_ValueMap_95},
    {ITEM_vdmHFDatePosi, 1, 8, g_ValueMap_108},
    {ITEM_vdmHFDateForm, 1, 13, g_ValueMap_109},
    {ITEM_vdmHFPagePosi, 1, 18, g_ValueMap_110},
    {ITEM_vdmHFPageForm, 1, 6, g_ValueMap_111},
    {ITEM_vdmHFStrPosi, 1, 8, g_ValueMap_112},
    {ITEM_vdmHFStrForm, 1, 4, g_ValueMap_113},
    {ITEM_vdmSortType, 1, 8, g_ValueMap_119},
    {ITEM_vdmPunchType, 2, 38, g_ValueMap_120},
    {ITEM_vdmStapleType, 2, 28, g_ValueMap_121},
    {ITEM_vdmMarkPaperType, 1, 4, g_ValueMap_122},
    {ITEM_vdmMPInputTray, 1, 50, g_ValueMap_123},
    {ITEM_vdmCoverType, 1, 5, g_ValueMap_124},
    {ITEM_vdmCoverInputTray, 1, 50, g_ValueMap_125},
    {ITEM_vdmBackCoverType, 1, 5, g_ValueMap_126},
    {ITEM_vdmBackCoverInputTray, 1, 50, g_ValueMap_127},
    {ITEM_vdmAdjustMode, 1, 3, g_ValueMap_128},
    {ITEM_vdmAdjustObject, 1, 4, g_ValueMap_129},
    {ITEM_vdmICMType, 1, 4, g_ValueMap_131},
    {ITEM_vdmICMIntent, 1, 5, g_ValueMap_132},
    {ITEM_vdmColorMatchingMode, 1, 38, g_ValueMap_133},
    {ITEM_vdmColorMode, 1, 13, g_ValueMap_134},
    {ITEM_vdmDitherType, 1, 15, g_ValueMap_137},
    {ITEM_vdmDstResolutionBoth, 1, 17, g_ValueMap_152},
    {ITEM_vdmDspUnit, 1, 3, g_ValueMap_171},
    {ITEM_vdmExtPrintArea, 1, 7, g_ValueMap_173},
    {ITEM_vdmPrintMacro, 1, 8, g_ValueMap_177},
    {ITEM_vdmBalanceMacro, 1, 7, g_ValueMap_178},
    {ITEM_vdmUserPrintMacro, 1, 10, g_ValueMap_179},
    {ITEM_vdmTTFont, 1, 7, g_ValueMap_180},
    {ITEM_vdmResBorder, 1, 6, g_ValueMap_181},
    {ITEM_vdmTonerSave, 1, 4, g_ValueMap_200},
    {ITEM_vdmEmulation, 1, 33, g_ValueMap_201},
    {ITEM_vdmPrnMethod, 1, 12, g_ValueMap_209},
    {ITEM_vdmLoadShare, 1, 7, g_ValueMap_227},
    {ITEM_vdmPaperFreeSizeTray, 1, 50, g_ValueMap_342},
    {ITEM_vdmPaperFreeSizeOrient, 1, 3, g_ValueMap_343},
    {ITEM_vdmPrintFreeSizeTray, 1, 50, g_ValueMap_346},
    {ITEM_vdmPrintFreeSizeOrient, 1, 3, g_ValueMap_347},
    {ITEM_vdmCoverMediaType, 1, 74, g_ValueMap_404},
    {ITEM_vdmBackCoverMediaType, 1, 74, g_ValueMap_405},
    {ITEM_vdmMPInputMediaType, 1, 74, g_ValueMap_406},
    {ITEM_vdmChapterMediaType, 1, 74, g_ValueMap_407},
    {ITEM_vdmReverseCoverInputTray, 1, 50, g_ValueMap_408},
    {ITEM_vdmReverseCoverMediaType, 1, 74, g_ValueMap_409},
    {ITEM_vdmReverseCoverType, 1, 3, g_ValueMap_410},
    {ITEM_vdmHiddenDstResolutionBoth, 1, 17, g_ValueMap_444},
    {ITEM_vdmCopyProtectColor, 1, 9, g_ValueMap_512},
    {ITEM_vdmCopyProtectTileMask, 1, 12, g_ValueMap_522},
    {ITEM_vdmCopyProtectPosi, 1, 15, g_ValueMap_523},
    {ITEM_vdmCopyProtectFontStyle, 1, 5, g_ValueMap_526},
    {ITEM_vdmRotationMode, 1, 3, g_ValueMap_602},
    {ITEM_vdmTonerSaveDensityType, 1, 7, g_ValueMap_603},
    {ITEM_vdmNupLayout, 1, 4, g_ValueMap_679},
    {ITEM_vdmBookLayout, 1, 3, g_ValueMap_680},
    {ITEM_vdmFoldingType, 1, 10, g_ValueMap_693},
    {ITEM_wdmFreeSizeTray, 1, 50, g_ValueMap_918},
    {ITEM_wdmFreeSizeOrient, 1, 3, g_ValueMap_919},
    {ITEM_wdmUserSetType, 1, 9, g_ValueMap_928},
    {ITEM_wdmWmEffect, 1, 6, g_ValueMap_938},
    {ITEM_wdmWmPosi, 1, 15, g_ValueMap_939},
    {ITEM_wdmWmColor, 1, 9, g_ValueMap_947},
    {ITEM_wdmWmFontStyle, 1, 5, g_ValueMap_951},
    {ITEM_wdmNUPType, 1, 44, g_ValueMap_954},
    {ITEM_wdmDuplexType, 1, 11, g_ValueMap_955},
    {ITEM_wdmPunchType, 1, 19, g_ValueMap_956},
    {ITEM_wdmStapleType, 1, 14, g_ValueMap_957},
    {ITEM_wdmICMIntentText, 1, 5, g_ValueMap_958},
    {ITEM_wdmICMIntentLine, 1, 5, g_ValueMap_959},
    {ITEM_wdmICMIntentImage, 1, 5, g_ValueMap_960},
    {ITEM_wdmColorMatchingText, 1, 38, g_ValueMap_961},
    {ITEM_wdmColorMatchingLine, 1, 38, g_ValueMap_962},
    {ITEM_wdmColorMatchingImage, 1, 38, g_ValueMap_963},
    {ITEM_wdmColorModeText, 1, 12, g_ValueMap_964},
    {ITEM_wdmColorModeLine, 1, 12, g_ValueMap_965},
    {ITEM_wdmColorModeImage, 1, 12, g_ValueMap_966},
    {ITEM_wdmDitherTypeText, 1, 14, g_ValueMap_967},
    {ITEM_wdmDitherTypeLine, 1, 14, g_ValueMap_968},
    {ITEM_wdmDitherTypeImage, 1, 14, g_ValueMap_969},
    {ITEM_wdmChapterKind, 1, 5, g_ValueMap_1002},
    {ITEM_wdmChapterPrint, 1, 4, g_ValueMap_1004},
    {ITEM_wdmCopyProtectTileMask, 1, 12, g_ValueMap_1110},
    {ITEM_wdmTonerSaveDensityType, 1, 7, g_ValueMap_1158},
    {ITEM_wdmImageFormOrient, 1, 3, g_ValueMap_1162},
    {ITEM_vdmPrinterMemory, 1, 12, g_ValueMap_10012},
    {ITEM_vdmTray1Paper, 1, 187, g_ValueMap_10175},
    {ITEM_vdmTray2Paper, 1, 187, g_ValueMap_10176},
    {ITEM_vdmTray3Paper, 1, 187, g_ValueMap_10177},
    {ITEM_vdmTray4Paper, 1, 187, g_ValueMap_10178},
    {ITEM_vdmTray26PaperLCT1, 1, 187, g_ValueMap_10200},
    {ITEM_vdmTray28PaperManual, 1, 187, g_ValueMap_10202},
    {ITEM_vdmTray1Media, 1, 75, g_ValueMap_10207},
    {ITEM_vdmTray2Media, 1, 75, g_ValueMap_10208},
    {ITEM_vdmTray3Media, 1, 75, g_ValueMap_10209},
    {ITEM_vdmTray4Media, 1, 75, g_ValueMap_10210},
    {ITEM_vdmTray26MediaLCT1, 1, 75, g_ValueMap_10232},
    {ITEM_vdmTray28MediaManual, 1, 75, g_ValueMap_10234},
    {ITEM_vdmCoverDefTray, 1, 50, g_ValueMap_10276},
    {ITEM_vdmMPDefTray, 1, 50, g_ValueMap_10277},
    {ITEM_vdmLockDstResolutionBoth, 1, 17, g_ValueMap_10434},
};

const ValueMapIndexRow* TblGetValueMapIndex(UINT* count)
{
    if (count)
        *count = STATIC_VALUE_MAP_COUNT;
    return s_valueMapIndex;
}

const ItemValueMap* TblFindStaticValueMap(UINT16 itemId)
{
    // The index is sorted by item id: binary search.
    UINT lo = 0, hi = STATIC_VALUE_MAP_COUNT;
    while (lo < hi) {
        UINT mid = (lo + hi) / 2;
        if (s_valueMapIndex[mid].itemId == itemId)
            return s_valueMapIndex[mid].map;
        if (s_valueMapIndex[mid].itemId < itemId)
            lo = mid + 1;
        else
            hi = mid;
    }
    return NULL;
}
