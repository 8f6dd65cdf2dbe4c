// Written by tools/make-pinyin-tables.py from Unihan's kMandarin readings and
// glibc's GB2312 converter. Do not edit by hand; run the script again.
// clang-format off
#include "chat/kit/pinyin/pinyintables.h"

namespace pinyintables {

const std::array<const char *, 400> syllableNames = {
    "",
    "A", "AI", "AN", "ANG", "AO", "BA", "BAI", "BAN",
    "BANG", "BAO", "BEI", "BEN", "BENG", "BI", "BIAN", "BIAO",
    "BIE", "BIN", "BING", "BO", "BU", "CA", "CAI", "CAN",
    "CANG", "CAO", "CE", "CEN", "CENG", "CHA", "CHAI", "CHAN",
    "CHANG", "CHAO", "CHE", "CHEN", "CHENG", "CHI", "CHONG", "CHOU",
    "CHU", "CHUAI", "CHUAN", "CHUANG", "CHUI", "CHUN", "CHUO", "CI",
    "CONG", "COU", "CU", "CUAN", "CUI", "CUN", "CUO", "DA",
    "DAI", "DAN", "DANG", "DAO", "DE", "DENG", "DI", "DIAN",
    "DIAO", "DIE", "DING", "DIU", "DONG", "DOU", "DU", "DUAN",
    "DUI", "DUN", "DUO", "E", "EI", "EN", "ER", "FA",
    "FAN", "FANG", "FEI", "FEN", "FENG", "FO", "FOU", "FU",
    "GA", "GAI", "GAN", "GANG", "GAO", "GE", "GEI", "GEN",
    "GENG", "GONG", "GOU", "GU", "GUA", "GUAI", "GUAN", "GUANG",
    "GUI", "GUN", "GUO", "HA", "HAI", "HAN", "HANG", "HAO",
    "HE", "HEI", "HEN", "HENG", "HONG", "HOU", "HU", "HUA",
    "HUAI", "HUAN", "HUANG", "HUI", "HUN", "HUO", "JI", "JIA",
    "JIAN", "JIANG", "JIAO", "JIE", "JIN", "JING", "JIONG", "JIU",
    "JU", "JUAN", "JUE", "JUN", "KA", "KAI", "KAN", "KANG",
    "KAO", "KE", "KEN", "KENG", "KONG", "KOU", "KU", "KUA",
    "KUAI", "KUAN", "KUANG", "KUI", "KUN", "KUO", "LA", "LAI",
    "LAN", "LANG", "LAO", "LE", "LEI", "LENG", "LI", "LIA",
    "LIAN", "LIANG", "LIAO", "LIE", "LIN", "LING", "LIU", "LONG",
    "LOU", "LU", "LUAN", "LUE", "LUN", "LUO", "MA", "MAI",
    "MAN", "MANG", "MAO", "ME", "MEI", "MEN", "MENG", "MI",
    "MIAN", "MIAO", "MIE", "MIN", "MING", "MIU", "MO", "MOU",
    "MU", "N", "NA", "NAI", "NAN", "NANG", "NAO", "NE",
    "NEI", "NEN", "NENG", "NI", "NIAN", "NIANG", "NIAO", "NIE",
    "NIN", "NING", "NIU", "NONG", "NOU", "NU", "NUAN", "NUE",
    "NUO", "O", "OU", "PA", "PAI", "PAN", "PANG", "PAO",
    "PEI", "PEN", "PENG", "PI", "PIAN", "PIAO", "PIE", "PIN",
    "PING", "PO", "POU", "PU", "QI", "QIA", "QIAN", "QIANG",
    "QIAO", "QIE", "QIN", "QING", "QIONG", "QIU", "QU", "QUAN",
    "QUE", "QUN", "RAN", "RANG", "RAO", "RE", "REN", "RENG",
    "RI", "RONG", "ROU", "RU", "RUAN", "RUI", "RUN", "RUO",
    "SA", "SAI", "SAN", "SANG", "SAO", "SE", "SEN", "SENG",
    "SHA", "SHAI", "SHAN", "SHANG", "SHAO", "SHE", "SHEN", "SHENG",
    "SHI", "SHOU", "SHU", "SHUA", "SHUAI", "SHUAN", "SHUANG", "SHUI",
    "SHUN", "SHUO", "SI", "SONG", "SOU", "SU", "SUAN", "SUI",
    "SUN", "SUO", "TA", "TAI", "TAN", "TANG", "TAO", "TE",
    "TENG", "TI", "TIAN", "TIAO", "TIE", "TING", "TONG", "TOU",
    "TU", "TUAN", "TUI", "TUN", "TUO", "WA", "WAI", "WAN",
    "WANG", "WEI", "WEN", "WENG", "WO", "WU", "XI", "XIA",
    "XIAN", "XIANG", "XIAO", "XIE", "XIN", "XING", "XIONG", "XIU",
    "XU", "XUAN", "XUE", "XUN", "YA", "YAN", "YANG", "YAO",
    "YE", "YI", "YIN", "YING", "YO", "YONG", "YOU", "YU",
    "YUAN", "YUE", "YUN", "ZA", "ZAI", "ZAN", "ZANG", "ZAO",
    "ZE", "ZEI", "ZEN", "ZENG", "ZHA", "ZHAI", "ZHAN", "ZHANG",
    "ZHAO", "ZHE", "ZHEN", "ZHENG", "ZHI", "ZHONG", "ZHOU", "ZHU",
    "ZHUA", "ZHUAI", "ZHUAN", "ZHUANG", "ZHUI", "ZHUN", "ZHUO", "ZI",
    "ZONG", "ZOU", "ZU", "ZUAN", "ZUI", "ZUN", "ZUO",
};

const std::array<SyllableRange, 395> level1Ranges = {{
    {1601, 1602, 1},
    {1603, 1615, 2},
    {1616, 1624, 3},
    {1625, 1627, 4},
    {1628, 1636, 5},
    {1637, 1654, 6},
    {1655, 1662, 7},
    {1663, 1677, 8},
    {1678, 1689, 9},
    {1690, 1712, 10},
    {1713, 1727, 11},
    {1728, 1731, 12},
    {1732, 1737, 13},
    {1738, 1761, 14},
    {1762, 1773, 15},
    {1774, 1777, 16},
    {1778, 1781, 17},
    {1782, 1787, 18},
    {1788, 1802, 19},
    {1803, 1821, 20},
    {1822, 1832, 21},
    {1833, 1833, 22},
    {1834, 1844, 23},
    {1845, 1851, 24},
    {1852, 1856, 25},
    {1857, 1861, 26},
    {1862, 1866, 27},
    {1867, 1868, 29},
    {1869, 1879, 30},
    {1880, 1882, 31},
    {1883, 1892, 32},
    {1893, 1911, 33},
    {1912, 1920, 34},
    {1921, 1926, 35},
    {1927, 1936, 36},
    {1937, 1951, 37},
    {1952, 1967, 38},
    {1968, 1972, 39},
    {1973, 1984, 40},
    {1985, 2006, 41},
    {2007, 2007, 42},
    {2008, 2014, 43},
    {2015, 2020, 44},
    {2021, 2025, 45},
    {2026, 2032, 46},
    {2033, 2034, 47},
    {2035, 2046, 48},
    {2047, 2052, 49},
    {2053, 2053, 50},
    {2054, 2057, 51},
    {2058, 2060, 52},
    {2061, 2068, 53},
    {2069, 2071, 54},
    {2072, 2077, 55},
    {2078, 2083, 56},
    {2084, 2101, 57},
    {2102, 2116, 58},
    {2117, 2121, 59},
    {2122, 2133, 60},
    {2134, 2136, 61},
    {2137, 2143, 62},
    {2144, 2162, 63},
    {2163, 2178, 64},
    {2179, 2187, 65},
    {2188, 2194, 66},
    {2201, 2209, 67},
    {2210, 2210, 68},
    {2211, 2220, 69},
    {2221, 2228, 70},
    {2229, 2242, 71},
    {2243, 2248, 72},
    {2249, 2252, 73},
    {2253, 2261, 74},
    {2262, 2273, 75},
    {2274, 2286, 76},
    {2287, 2287, 78},
    {2288, 2301, 79},
    {2302, 2309, 80},
    {2310, 2326, 81},
    {2327, 2337, 82},
    {2338, 2349, 83},
    {2350, 2364, 84},
    {2365, 2379, 85},
    {2380, 2380, 86},
    {2381, 2381, 87},
    {2382, 2432, 88},
    {2433, 2434, 89},
    {2435, 2440, 90},
    {2441, 2451, 91},
    {2452, 2460, 92},
    {2461, 2470, 93},
    {2471, 2487, 94},
    {2488, 2488, 95},
    {2489, 2490, 96},
    {2491, 2503, 97},
    {2504, 2518, 98},
    {2519, 2527, 99},
    {2528, 2545, 100},
    {2546, 2551, 101},
    {2552, 2554, 102},
    {2555, 2565, 103},
    {2566, 2568, 104},
    {2569, 2584, 105},
    {2585, 2587, 106},
    {2588, 2593, 107},
    {2594, 2594, 108},
    {2601, 2607, 109},
    {2608, 2626, 110},
    {2627, 2629, 111},
    {2630, 2638, 112},
    {2639, 2656, 113},
    {2657, 2658, 114},
    {2659, 2662, 115},
    {2663, 2667, 116},
    {2668, 2676, 117},
    {2677, 2683, 118},
    {2684, 2707, 119},
    {2708, 2716, 120},
    {2717, 2721, 121},
    {2722, 2735, 122},
    {2736, 2749, 123},
    {2750, 2770, 124},
    {2771, 2776, 125},
    {2777, 2786, 126},
    {2787, 2845, 127},
    {2846, 2862, 128},
    {2863, 2908, 129},
    {2909, 2921, 130},
    {2922, 2949, 131},
    {2950, 2976, 132},
    {2977, 3002, 133},
    {3003, 3027, 134},
    {3028, 3029, 135},
    {3030, 3046, 136},
    {3047, 3071, 137},
    {3072, 3078, 138},
    {3079, 3088, 139},
    {3089, 3105, 140},
    {3106, 3109, 141},
    {3110, 3114, 142},
    {3115, 3120, 143},
    {3121, 3127, 144},
    {3128, 3131, 145},
    {3132, 3146, 146},
    {3147, 3150, 147},
    {3151, 3152, 148},
    {3153, 3156, 149},
    {3157, 3160, 150},
    {3161, 3167, 151},
    {3168, 3172, 152},
    {3173, 3176, 153},
    {3177, 3178, 154},
    {3179, 3186, 155},
    {3187, 3203, 156},
    {3204, 3207, 157},
    {3208, 3211, 158},
    {3212, 3218, 159},
    {3219, 3221, 160},
    {3222, 3236, 161},
    {3237, 3243, 162},
    {3244, 3252, 163},
    {3253, 3254, 164},
    {3255, 3265, 165},
    {3266, 3268, 166},
    {3269, 3308, 167},
    {3309, 3309, 168},
    {3310, 3323, 169},
    {3324, 3334, 170},
    {3335, 3347, 171},
    {3348, 3352, 172},
    {3353, 3364, 173},
    {3365, 3378, 174},
    {3379, 3389, 175},
    {3390, 3404, 176},
    {3405, 3410, 177},
    {3411, 3444, 178},
    {3445, 3450, 179},
    {3451, 3452, 180},
    {3453, 3459, 181},
    {3460, 3471, 182},
    {3472, 3480, 183},
    {3481, 3486, 184},
    {3487, 3501, 185},
    {3502, 3507, 186},
    {3508, 3519, 187},
    {3520, 3520, 188},
    {3521, 3536, 189},
    {3537, 3539, 190},
    {3540, 3547, 191},
    {3548, 3561, 192},
    {3562, 3570, 193},
    {3571, 3578, 194},
    {3579, 3580, 195},
    {3581, 3586, 196},
    {3587, 3592, 197},
    {3593, 3593, 198},
    {3594, 3616, 199},
    {3617, 3619, 200},
    {3620, 3634, 201},
    {3635, 3641, 203},
    {3642, 3646, 204},
    {3647, 3649, 205},
    {3650, 3650, 206},
    {3651, 3655, 207},
    {3656, 3656, 208},
    {3657, 3658, 209},
    {3659, 3659, 210},
    {3660, 3660, 211},
    {3661, 3671, 212},
    {3672, 3678, 213},
    {3679, 3680, 214},
    {3681, 3682, 215},
    {3683, 3689, 216},
    {3690, 3690, 217},
    {3691, 3702, 218},
    {3703, 3706, 219},
    {3707, 3710, 220},
    {3711, 3714, 222},
    {3715, 3715, 223},
    {3716, 3717, 224},
    {3718, 3721, 225},
    {3722, 3722, 226},
    {3723, 3729, 227},
    {3730, 3735, 228},
    {3736, 3741, 229},
    {3742, 3749, 230},
    {3750, 3754, 231},
    {3755, 3761, 232},
    {3762, 3770, 233},
    {3771, 3772, 234},
    {3773, 3786, 235},
    {3787, 3809, 236},
    {3810, 3813, 237},
    {3814, 3817, 238},
    {3818, 3819, 239},
    {3820, 3824, 240},
    {3825, 3833, 241},
    {3834, 3841, 242},
    {3842, 3842, 243},
    {3843, 3857, 244},
    {3858, 3893, 245},
    {3894, 3902, 246},
    {3903, 3924, 247},
    {3925, 3932, 248},
    {3933, 3947, 249},
    {3948, 3952, 250},
    {3953, 3963, 251},
    {3964, 3976, 252},
    {3977, 3978, 253},
    {3979, 3986, 254},
    {3987, 4005, 255},
    {4006, 4016, 256},
    {4017, 4024, 257},
    {4025, 4026, 258},
    {4027, 4030, 259},
    {4031, 4035, 260},
    {4036, 4038, 261},
    {4039, 4040, 262},
    {4041, 4050, 263},
    {4051, 4052, 264},
    {4053, 4053, 265},
    {4054, 4063, 266},
    {4064, 4066, 267},
    {4067, 4076, 268},
    {4077, 4078, 269},
    {4079, 4081, 270},
    {4082, 4083, 271},
    {4084, 4085, 272},
    {4086, 4088, 273},
    {4089, 4092, 274},
    {4093, 4102, 275},
    {4103, 4105, 276},
    {4106, 4109, 277},
    {4110, 4112, 278},
    {4113, 4113, 279},
    {4114, 4114, 280},
    {4115, 4123, 281},
    {4124, 4125, 282},
    {4126, 4141, 283},
    {4142, 4149, 284},
    {4150, 4160, 285},
    {4161, 4172, 286},
    {4173, 4188, 287},
    {4189, 4205, 288},
    {4206, 4252, 289},
    {4253, 4262, 290},
    {4263, 4301, 291},
    {4302, 4303, 292},
    {4304, 4307, 293},
    {4308, 4309, 294},
    {4310, 4312, 295},
    {4313, 4316, 296},
    {4317, 4320, 297},
    {4321, 4324, 298},
    {4325, 4340, 299},
    {4341, 4348, 300},
    {4349, 4352, 301},
    {4353, 4364, 302},
    {4365, 4367, 303},
    {4368, 4378, 304},
    {4379, 4381, 305},
    {4382, 4389, 306},
    {4390, 4404, 307},
    {4405, 4413, 308},
    {4414, 4431, 309},
    {4432, 4444, 310},
    {4445, 4455, 311},
    {4456, 4456, 312},
    {4457, 4460, 313},
    {4461, 4475, 314},
    {4476, 4483, 315},
    {4484, 4488, 316},
    {4489, 4491, 317},
    {4492, 4507, 318},
    {4508, 4520, 319},
    {4521, 4524, 320},
    {4525, 4535, 321},
    {4536, 4537, 322},
    {4538, 4543, 323},
    {4544, 4546, 324},
    {4547, 4557, 325},
    {4558, 4564, 326},
    {4565, 4566, 327},
    {4567, 4583, 328},
    {4584, 4593, 329},
    {4594, 4632, 330},
    {4633, 4642, 331},
    {4643, 4645, 332},
    {4646, 4654, 333},
    {4655, 4683, 334},
    {4684, 4724, 335},
    {4725, 4737, 336},
    {4738, 4763, 337},
    {4764, 4783, 338},
    {4784, 4807, 339},
    {4808, 4828, 340},
    {4829, 4838, 341},
    {4839, 4853, 342},
    {4854, 4860, 343},
    {4861, 4869, 344},
    {4870, 4888, 345},
    {4889, 4904, 346},
    {4905, 4910, 347},
    {4911, 4924, 348},
    {4925, 4940, 349},
    {4941, 4973, 350},
    {4974, 4990, 351},
    {4991, 5011, 352},
    {5012, 5026, 353},
    {5027, 5079, 354},
    {5080, 5101, 355},
    {5102, 5119, 356},
    {5120, 5120, 357},
    {5121, 5135, 358},
    {5136, 5155, 359},
    {5156, 5206, 360},
    {5207, 5226, 361},
    {5227, 5236, 362},
    {5237, 5248, 363},
    {5249, 5251, 364},
    {5252, 5258, 365},
    {5259, 5262, 366},
    {5263, 5265, 367},
    {5266, 5279, 368},
    {5280, 5283, 369},
    {5284, 5284, 370},
    {5285, 5285, 371},
    {5286, 5289, 372},
    {5290, 5309, 373},
    {5310, 5315, 374},
    {5316, 5332, 375},
    {5333, 5347, 376},
    {5348, 5357, 377},
    {5358, 5367, 378},
    {5368, 5383, 379},
    {5384, 5404, 380},
    {5405, 5447, 381},
    {5448, 5458, 382},
    {5459, 5472, 383},
    {5473, 5504, 384},
    {5505, 5506, 385},
    {5507, 5507, 386},
    {5508, 5513, 387},
    {5514, 5520, 388},
    {5521, 5526, 389},
    {5527, 5528, 390},
    {5529, 5539, 391},
    {5540, 5554, 392},
    {5555, 5561, 393},
    {5562, 5565, 394},
    {5566, 5573, 395},
    {5574, 5575, 396},
    {5576, 5579, 397},
    {5580, 5581, 398},
    {5582, 5589, 399},
}};

const std::array<std::uint16_t, 3194> level2Syllables = {
    41, 127, 334, 90, 213, 273, 236, 96, 37, 94, 207, 76, 106, 360, 239, 14,
    325, 352, 352, 381, 63, 341, 355, 156, 360, 93, 311, 384, 127, 204, 195, 127,
    245, 192, 11, 278, 100, 369, 286, 55, 350, 139, 299, 353, 350, 82, 242, 105,
    156, 15, 369, 101, 359, 60, 354, 331, 134, 151, 105, 142, 159, 127, 283, 328,
    153, 238, 139, 249, 126, 354, 135, 329, 263, 67, 376, 164, 273, 94, 201, 263,
    360, 236, 349, 326, 334, 33, 25, 144, 384, 218, 141, 359, 354, 99, 0, 0,
    0, 0, 0, 0, 319, 325, 212, 128, 127, 79, 359, 152, 143, 384, 354, 316,
    31, 131, 220, 200, 40, 350, 167, 254, 167, 360, 241, 358, 245, 85, 247, 272,
    229, 391, 291, 182, 333, 14, 314, 103, 149, 137, 84, 350, 340, 127, 330, 393,
    177, 310, 18, 225, 38, 335, 134, 129, 131, 136, 319, 346, 58, 319, 324, 286,
    247, 395, 362, 52, 63, 335, 348, 117, 107, 32, 156, 10, 244, 117, 88, 88,
    302, 299, 320, 350, 20, 106, 187, 340, 179, 243, 19, 356, 182, 165, 19, 119,
    172, 337, 0, 0, 0, 0, 0, 0, 300, 192, 382, 197, 350, 132, 117, 283,
    227, 137, 208, 100, 113, 63, 377, 255, 354, 155, 165, 101, 127, 124, 287, 99,
    256, 380, 125, 345, 249, 93, 155, 77, 394, 391, 330, 360, 287, 32, 304, 36,
    129, 347, 353, 76, 360, 346, 3, 63, 392, 237, 199, 59, 302, 289, 192, 378,
    129, 371, 249, 139, 350, 375, 36, 132, 133, 88, 334, 247, 134, 8, 64, 399,
    11, 342, 90, 381, 216, 394, 45, 236, 330, 123, 156, 335, 110, 253, 155, 186,
    334, 82, 19, 236, 11, 353, 0, 0, 0, 0, 0, 0, 63, 308, 128, 381,
    384, 153, 250, 122, 363, 167, 356, 93, 335, 88, 236, 309, 350, 138, 350, 355,
    376, 242, 283, 394, 174, 85, 41, 122, 184, 255, 285, 113, 94, 191, 345, 340,
    301, 340, 139, 355, 247, 59, 33, 299, 15, 12, 254, 12, 76, 80, 291, 127,
    358, 113, 330, 334, 94, 379, 155, 236, 354, 167, 245, 8, 91, 176, 64, 178,
    35, 38, 325, 212, 201, 5, 349, 66, 69, 142, 283, 284, 207, 90, 355, 37,
    289, 107, 348, 172, 361, 381, 3, 354, 236, 213, 0, 0, 0, 0, 0, 0,
    235, 321, 277, 57, 151, 66, 355, 166, 118, 94, 361, 185, 358, 170, 38, 341,
    236, 354, 26, 131, 204, 71, 247, 127, 328, 253, 245, 338, 88, 350, 363, 83,
    127, 167, 76, 137, 236, 381, 270, 337, 33, 49, 251, 334, 247, 245, 283, 15,
    384, 150, 354, 199, 91, 239, 176, 6, 201, 137, 259, 252, 38, 88, 174, 215,
    355, 187, 356, 253, 196, 285, 247, 314, 261, 14, 48, 137, 319, 124, 384, 318,
    249, 88, 263, 342, 256, 124, 348, 197, 127, 131, 39, 130, 182, 342, 0, 0,
    0, 0, 0, 0, 348, 96, 133, 184, 305, 117, 383, 143, 14, 289, 333, 359,
    76, 189, 359, 167, 321, 337, 88, 304, 359, 63, 287, 103, 162, 356, 46, 134,
    245, 335, 300, 133, 204, 245, 6, 291, 33, 317, 360, 122, 14, 88, 321, 58,
    53, 350, 137, 59, 129, 328, 356, 100, 110, 246, 85, 263, 338, 330, 32, 142,
    245, 156, 335, 76, 10, 228, 318, 177, 229, 346, 128, 379, 289, 268, 199, 78,
    11, 332, 112, 127, 167, 9, 129, 298, 162, 356, 360, 302, 191, 70, 335, 169,
    51, 173, 0, 0, 0, 0, 0, 0, 255, 150, 345, 171, 124, 348, 139, 270,
    397, 127, 191, 81, 245, 117, 340, 117, 330, 354, 332, 301, 14, 112, 308, 268,
    348, 337, 93, 167, 126, 255, 116, 81, 216, 192, 98, 354, 155, 169, 56, 354,
    335, 367, 232, 359, 171, 89, 91, 290, 190, 322, 36, 88, 230, 5, 132, 131,
    364, 354, 178, 140, 315, 353, 2, 203, 127, 102, 7, 137, 243, 172, 247, 103,
    66, 373, 349, 251, 360, 3, 346, 19, 156, 361, 291, 78, 42, 129, 298, 375,
    225, 276, 182, 356, 381, 110, 0, 0, 0, 0, 0, 0, 378, 340, 178, 398,
    52, 91, 122, 236, 342, 391, 126, 396, 206, 354, 312, 57, 289, 21, 38, 127,
    150, 60, 164, 373, 349, 352, 88, 334, 354, 57, 167, 76, 14, 11, 107, 251,
    355, 364, 141, 89, 100, 174, 69, 218, 75, 207, 359, 299, 155, 127, 287, 124,
    56, 172, 354, 339, 14, 48, 104, 124, 344, 354, 229, 153, 75, 127, 195, 192,
    373, 220, 96, 200, 183, 38, 163, 97, 334, 373, 306, 368, 335, 399, 127, 85,
    369, 225, 194, 173, 387, 377, 311, 119, 53, 281, 0, 0, 0, 0, 0, 0,
    357, 58, 20, 67, 162, 167, 292, 42, 66, 56, 205, 167, 156, 132, 358, 156,
    136, 301, 355, 38, 132, 177, 151, 226, 124, 251, 5, 302, 71, 146, 216, 113,
    36, 306, 94, 1, 202, 112, 66, 2, 2, 306, 109, 319, 38, 233, 165, 26,
    238, 245, 356, 13, 301, 63, 192, 235, 139, 171, 244, 42, 131, 226, 251, 178,
    29, 62, 112, 133, 139, 354, 274, 236, 268, 22, 126, 206, 330, 129, 205, 181,
    119, 174, 359, 360, 252, 360, 122, 330, 381, 233, 310, 40, 369, 107, 0, 0,
    0, 0, 0, 0, 330, 333, 185, 376, 88, 81, 127, 245, 247, 245, 255, 349,
    337, 5, 28, 161, 6, 119, 146, 69, 128, 344, 57, 99, 187, 196, 354, 69,
    131, 348, 380, 163, 160, 300, 350, 100, 339, 107, 149, 139, 266, 352, 327, 365,
    330, 360, 55, 177, 392, 189, 288, 300, 127, 376, 173, 62, 18, 354, 64, 38,
    82, 51, 348, 351, 118, 160, 335, 33, 123, 352, 381, 131, 255, 283, 256, 254,
    3, 104, 183, 219, 363, 336, 232, 83, 266, 153, 290, 305, 14, 138, 167, 360,
    337, 355, 0, 0, 0, 0, 0, 0, 303, 354, 107, 182, 212, 286, 51, 192,
    119, 30, 330, 330, 189, 207, 376, 134, 139, 171, 340, 348, 122, 43, 126, 305,
    355, 381, 289, 310, 324, 335, 263, 360, 38, 354, 338, 20, 360, 125, 30, 301,
    199, 344, 133, 275, 387, 206, 236, 334, 105, 232, 344, 338, 325, 3, 360, 14,
    97, 5, 133, 32, 340, 173, 356, 341, 60, 54, 32, 334, 381, 227, 39, 334,
    142, 33, 44, 300, 15, 219, 119, 41, 235, 56, 351, 399, 212, 88, 34, 354,
    354, 319, 350, 27, 142, 348, 0, 0, 0, 0, 0, 0, 146, 363, 11, 300,
    247, 156, 157, 354, 314, 256, 250, 342, 83, 33, 329, 40, 119, 53, 363, 156,
    76, 166, 389, 249, 14, 302, 247, 358, 134, 249, 39, 41, 173, 191, 315, 124,
    294, 350, 330, 117, 196, 144, 307, 178, 157, 136, 162, 360, 33, 335, 331, 125,
    76, 255, 257, 113, 315, 257, 110, 248, 230, 248, 296, 245, 299, 30, 85, 361,
    201, 193, 74, 192, 100, 15, 331, 111, 330, 164, 91, 291, 176, 178, 351, 299,
    325, 174, 187, 182, 346, 230, 325, 117, 196, 134, 0, 0, 0, 0, 0, 0,
    122, 330, 172, 128, 379, 355, 124, 384, 127, 345, 124, 311, 348, 130, 175, 119,
    348, 268, 302, 334, 160, 330, 391, 138, 28, 9, 335, 189, 122, 384, 245, 335,
    300, 71, 391, 236, 193, 91, 83, 49, 287, 103, 178, 294, 340, 350, 193, 131,
    301, 123, 345, 234, 129, 346, 333, 189, 350, 251, 146, 286, 186, 356, 244, 167,
    268, 307, 125, 14, 344, 88, 310, 231, 197, 123, 356, 339, 161, 26, 119, 182,
    122, 169, 384, 354, 178, 346, 91, 291, 299, 283, 285, 319, 32, 160, 0, 0,
    0, 0, 0, 0, 304, 167, 58, 32, 169, 268, 244, 14, 112, 391, 110, 340,
    356, 362, 84, 112, 6, 193, 105, 59, 192, 359, 36, 218, 247, 247, 334, 171,
    247, 122, 129, 129, 47, 349, 334, 135, 369, 354, 79, 128, 134, 57, 118, 231,
    21, 167, 254, 339, 314, 258, 156, 330, 122, 178, 43, 123, 254, 336, 5, 99,
    307, 175, 337, 173, 137, 340, 194, 304, 159, 127, 124, 322, 381, 145, 381, 127,
    76, 24, 335, 137, 32, 134, 222, 192, 88, 14, 360, 35, 298, 83, 350, 334,
    360, 14, 0, 0, 0, 0, 0, 0, 133, 392, 105, 219, 360, 299, 56, 383,
    283, 250, 349, 261, 291, 179, 131, 240, 30, 167, 241, 326, 337, 306, 63, 330,
    76, 134, 16, 132, 33, 14, 32, 222, 5, 361, 318, 334, 99, 199, 236, 2,
    240, 38, 167, 350, 248, 238, 33, 165, 376, 335, 283, 14, 215, 183, 295, 89,
    89, 88, 222, 392, 132, 139, 10, 367, 299, 88, 394, 354, 222, 57, 339, 120,
    237, 167, 245, 146, 389, 24, 381, 334, 5, 175, 283, 16, 49, 32, 127, 338,
    299, 360, 383, 94, 328, 155, 0, 0, 0, 0, 0, 0, 363, 236, 291, 91,
    340, 88, 383, 88, 41, 57, 151, 111, 130, 97, 339, 314, 174, 245, 83, 284,
    106, 75, 290, 175, 256, 328, 392, 146, 338, 314, 194, 124, 299, 15, 99, 389,
    196, 133, 379, 268, 93, 167, 354, 129, 18, 238, 185, 165, 200, 277, 340, 171,
    372, 130, 247, 249, 122, 396, 352, 127, 43, 365, 358, 67, 127, 330, 18, 331,
    139, 146, 176, 64, 57, 242, 196, 128, 79, 98, 345, 349, 111, 352, 182, 335,
    124, 169, 245, 356, 245, 119, 157, 350, 49, 328, 0, 0, 0, 0, 0, 0,
    36, 137, 187, 360, 361, 336, 207, 2, 310, 133, 123, 356, 53, 49, 346, 376,
    244, 24, 255, 178, 14, 366, 331, 330, 363, 311, 334, 16, 245, 30, 183, 167,
    236, 194, 352, 270, 129, 41, 37, 49, 339, 82, 228, 384, 204, 381, 378, 176,
    136, 241, 178, 336, 339, 359, 381, 325, 381, 174, 99, 63, 167, 75, 37, 145,
    163, 349, 261, 381, 379, 104, 245, 318, 101, 136, 120, 116, 105, 132, 179, 138,
    3, 345, 81, 100, 88, 139, 392, 306, 174, 41, 84, 71, 247, 377, 0, 0,
    0, 0, 0, 0, 182, 45, 170, 107, 129, 63, 137, 394, 287, 205, 373, 169,
    161, 127, 240, 137, 254, 72, 45, 36, 178, 30, 137, 346, 189, 356, 379, 83,
    307, 305, 340, 93, 53, 93, 298, 18, 266, 384, 340, 133, 248, 245, 41, 310,
    384, 119, 91, 362, 252, 325, 139, 249, 251, 178, 398, 335, 137, 361, 165, 350,
    173, 20, 30, 359, 5, 199, 51, 284, 315, 363, 169, 238, 58, 127, 18, 354,
    263, 76, 100, 146, 178, 381, 354, 379, 119, 167, 352, 289, 381, 256, 178, 378,
    213, 329, 0, 0, 0, 0, 0, 0, 47, 392, 50, 178, 173, 330, 129, 248,
    128, 127, 127, 143, 62, 90, 129, 367, 227, 174, 21, 13, 372, 236, 244, 89,
    159, 91, 112, 309, 93, 369, 341, 363, 135, 113, 366, 187, 360, 33, 212, 245,
    37, 353, 34, 350, 124, 21, 110, 105, 346, 156, 2, 197, 324, 348, 352, 335,
    206, 12, 289, 155, 354, 381, 392, 90, 133, 379, 160, 254, 127, 58, 88, 32,
    127, 335, 63, 360, 99, 133, 255, 129, 130, 240, 187, 100, 334, 100, 127, 137,
    129, 237, 145, 250, 273, 7, 0, 0, 0, 0, 0, 0, 94, 7, 187, 201,
    53, 129, 275, 291, 33, 178, 244, 255, 239, 60, 337, 43, 69, 349, 355, 146,
    363, 244, 38, 131, 71, 66, 359, 361, 107, 362, 333, 266, 123, 134, 269, 308,
    98, 390, 203, 352, 247, 176, 69, 141, 178, 128, 287, 383, 399, 101, 379, 255,
    381, 134, 104, 69, 350, 153, 273, 109, 237, 379, 192, 324, 182, 55, 232, 328,
    215, 134, 350, 83, 360, 393, 67, 129, 50, 205, 193, 326, 76, 291, 37, 356,
    94, 178, 18, 313, 381, 42, 100, 191, 277, 283, 0, 0, 0, 0, 0, 0,
    169, 173, 360, 335, 354, 281, 341, 286, 16, 273, 137, 301, 16, 16, 291, 99,
    100, 119, 83, 127, 161, 360, 233, 187, 375, 134, 212, 175, 354, 351, 330, 74,
    248, 289, 119, 384, 346, 308, 353, 351, 334, 110, 190, 34, 350, 119, 360, 330,
    72, 10, 346, 15, 323, 175, 185, 284, 363, 354, 360, 81, 304, 337, 139, 52,
    16, 60, 345, 335, 167, 119, 135, 119, 83, 289, 299, 337, 381, 255, 119, 88,
    399, 192, 381, 48, 379, 316, 245, 32, 335, 391, 335, 260, 312, 309, 0, 0,
    0, 0, 0, 0, 73, 128, 124, 222, 210, 351, 392, 257, 247, 196, 312, 245,
    73, 187, 190, 92, 360, 360, 56, 347, 194, 127, 91, 59, 126, 35, 74, 349,
    391, 15, 85, 80, 2, 167, 176, 373, 319, 63, 159, 325, 88, 342, 186, 336,
    249, 374, 69, 207, 94, 333, 245, 73, 11, 67, 36, 71, 132, 63, 346, 15,
    378, 106, 276, 252, 255, 74, 62, 130, 22, 191, 20, 143, 381, 88, 88, 345,
    193, 150, 74, 194, 58, 288, 361, 354, 304, 392, 38, 200, 160, 129, 63, 306,
    349, 212, 0, 0, 0, 0, 0, 0, 304, 236, 270, 301, 156, 187, 146, 197,
    238, 37, 143, 173, 100, 318, 14, 256, 315, 81, 379, 286, 328, 322, 88, 92,
    100, 167, 350, 236, 161, 167, 127, 372, 113, 103, 138, 133, 89, 354, 242, 377,
    171, 321, 43, 283, 190, 31, 222, 21, 308, 137, 8, 247, 82, 144, 320, 126,
    6, 360, 380, 100, 146, 242, 21, 20, 362, 201, 309, 64, 298, 289, 346, 307,
    14, 212, 236, 75, 145, 163, 79, 359, 37, 128, 207, 353, 59, 65, 355, 142,
    384, 67, 68, 120, 256, 108, 0, 0, 0, 0, 0, 0, 281, 65, 380, 278,
    39, 310, 3, 268, 163, 160, 312, 148, 372, 167, 93, 76, 55, 180, 175, 142,
    129, 162, 251, 137, 1, 248, 225, 12, 61, 146, 157, 100, 126, 233, 138, 309,
    392, 250, 142, 299, 76, 30, 301, 122, 2, 177, 248, 83, 189, 199, 94, 138,
    203, 175, 354, 128, 18, 16, 310, 185, 182, 358, 395, 346, 63, 32, 139, 244,
    178, 73, 161, 244, 52, 248, 62, 126, 391, 354, 30, 16, 382, 287, 55, 381,
    14, 392, 199, 291, 178, 127, 88, 162, 146, 263, 0, 0, 0, 0, 0, 0,
    379, 127, 278, 213, 88, 260, 105, 131, 112, 335, 242, 66, 119, 358, 136, 361,
    10, 379, 100, 69, 178, 255, 38, 299, 79, 381, 101, 344, 179, 20, 167, 100,
    360, 337, 314, 334, 194, 3, 11, 46, 119, 76, 48, 189, 334, 352, 129, 356,
    378, 175, 171, 131, 136, 360, 119, 178, 103, 208, 67, 132, 167, 283, 167, 359,
    91, 146, 58, 373, 232, 384, 346, 128, 349, 354, 381, 163, 334, 55, 337, 281,
    384, 83, 100, 330, 360, 360, 58, 159, 354, 118, 31, 177, 128, 277, 0, 0,
    0, 0, 0, 0, 38, 199, 8, 127, 123, 16, 182, 356, 374, 176, 355, 40,
    8, 160, 354, 64, 236, 64, 255, 354, 300, 335, 253, 390, 15, 352, 316, 70,
    146, 360, 348, 137, 360, 354, 30, 203, 263, 133, 189, 230, 59, 246, 94, 147,
    169, 37, 169, 129, 16, 41, 314, 14, 137, 75, 56, 11, 10, 178, 15, 161,
    38, 378, 248, 268, 230, 236, 345, 140, 54, 133, 165, 392, 34, 299, 126, 163,
    310, 227, 177, 130, 221, 199, 66, 67, 58, 174, 218, 101, 156, 5, 309, 110,
    245, 111, 0, 0, 0, 0, 0, 0, 132, 113, 356, 146, 110, 76, 387, 216,
    185, 276, 112, 268, 240, 119, 247, 254, 127, 31, 124, 94, 191, 88, 236, 270,
    337, 112, 132, 98, 70, 355, 38, 110, 100, 113, 167, 359, 259, 373, 254, 174,
    37, 359, 253, 128, 207, 381, 299, 255, 318, 158, 245, 131, 351, 200, 287, 378,
    285, 334, 167, 41, 88, 248, 252, 245, 335, 360, 83, 107, 107, 354, 236, 316,
    256, 328, 162, 191, 46, 266, 205, 88, 156, 146, 88, 301, 360, 359, 177, 254,
    15, 187, 251, 5, 185, 186, 0, 0, 0, 0, 0, 0, 183, 361, 335, 38,
    310, 231, 289, 123, 26, 238, 310, 335, 338, 382, 376, 293, 187, 235, 124, 230,
    283, 126, 191, 32, 169, 195, 167, 71, 255, 87, 356, 252, 336, 289, 384, 360,
    127, 71, 127, 129, 377, 392, 119, 253, 242, 56, 288, 369, 99, 167, 299, 316,
    128, 15, 38, 150, 14, 337, 350, 256, 380, 363, 289, 92, 228, 285, 339, 252,
    369, 250, 384, 272, 247, 325, 14, 58, 149, 361, 339, 379, 156, 123, 118, 99,
    83, 167, 14, 38, 302, 195, 70, 178, 72, 105, 0, 0, 0, 0, 0, 0,
    64, 366, 62, 20, 160, 383, 360, 360, 39, 335, 216, 222, 43, 283, 354, 14,
    382, 8, 82, 94, 178, 384, 369, 335, 285, 330, 191, 290, 26, 39, 191, 251,
    215, 128, 254, 281, 14, 63, 248, 306, 132, 310, 335, 337, 192, 6, 167, 316,
    335, 392, 24, 173, 393, 275, 118, 366, 48, 345, 267, 254, 130, 96, 127, 354,
    174, 335, 384, 83, 129, 237, 113, 354, 192, 381, 245, 245, 352, 60, 88, 255,
    136, 137, 172, 392, 366, 205, 378, 130, 289, 67, 91, 383, 354, 100, 0, 0,
    0, 0, 0, 0, 51, 325, 337, 197, 381, 350, 282, 37, 321, 165, 157, 233,
    119, 314, 345, 109, 310, 163, 21, 131, 335, 137, 167, 348, 289, 55, 74, 253,
    347, 51, 17, 10, 307, 129, 88, 248, 381, 88, 283, 167, 325, 128, 20, 308,
    156, 249, 14, 337, 337, 127, 131, 170, 127, 47, 121, 38, 381, 64, 20, 381,
    129, 66, 42, 382, 137, 75, 55, 237, 267, 216, 185, 245, 41, 139, 244, 81,
    51, 384, 173, 32, 172, 396, 340, 381, 65, 199, 344, 199, 236, 119, 139, 284,
    100, 392, 0, 0, 0, 0, 0, 0, 98, 302, 381, 392, 252, 134, 360, 167,
    331, 318, 127, 233, 83, 281, 355, 2, 337, 184, 36, 137, 10, 316, 392, 147,
    360, 47, 333, 193, 361, 325, 389, 305, 138, 137, 182, 255, 40, 253, 179, 334,
    366, 200, 5, 175, 11, 341, 359, 82, 6, 241, 213, 178, 302, 88, 118, 308,
    105, 132, 330, 79, 127, 131, 338, 348, 97, 167, 169, 129, 289, 316, 106, 281,
    122, 127, 252, 174, 394, 83, 157, 33, 100, 212, 213, 65, 289, 392, 84, 66,
    76, 254, 88, 123, 15, 277, 0, 0, 0, 0, 0, 0, 5, 245, 307, 103,
    352, 164, 16, 347, 185, 196, 358, 105, 283, 398, 167, 56, 351, 56, 249, 185,
    129, 137, 267, 99, 11, 132, 320, 151, 100, 63, 118, 94, 146, 14, 177, 246,
    154, 18, 71, 189, 6, 350, 170, 339, 329, 38, 338, 350, 317, 311, 358, 16,
    157, 187, 259, 316, 127, 392, 344, 256, 136, 18, 122, 172, 199, 124, 192, 127,
    140, 384, 192, 245, 5, 286, 173, 57, 41, 359, 336, 354, 255, 71, 167, 252,
    24, 3, 84, 359, 334, 350, 335, 254, 110, 373,
};

const char initialLetters[20903] =
    "ydkqsxhwzssxjbymgcczqpssqbycdscdqldylybsgjgyqzjjfgcclzzbwdwzjljpfyynwjjtmyyzwzhflyppqhgccy"
    "yymjqyxxgjxhsdsjnjjsmhmlzrxyfsngsyczqzggllyjlmyzssecykyyhqwjssggyxyqyjtwkdjhychmyxjtlxjyqb"
    "yxdldmrrjjwysrldzjpcbzjjbrcfslbczstzfxxthtrqggbdlyccscymmrfcyqzpwwjjyfcrwfdfzqpyddwyxkyjaw"
    "jffxjpdftzyhhycyswccyxsclcxxwzzxnbgnnxbxlzsqcbsjpysyzdhmdzbqbzcwdzzyytzhbtsyyfzgntnxqywqsk"
    "bphhlxgybfmjebjhhgqtjcysxstkzglyckglysmzxyalmeldccxgzyrcxsdltjzcqkcnnjwhjczzcqljststbnxbty"
    "xceqxgkwjyflzqlyhjqspsfxlfpbyqxxxydcczylllsjxfhjxpjbcffyabyxbhczbjyclwlczggbtssmdtjcxpthyq"
    "tgjjscjfzkjzjqnlzwlslhdzbwjncjzyzsqnycqyrzcjjwybrtwpyftwexcskdzctbxhyzcyyjxzcfbzzmjyxxcdcz"
    "ottbzljwfcgszsxfyrlnyjmbdthjxsqjccsbxyytsyfbjdztgbcnclcyzzbsacyzzscjcshzqydxlbpjllmqxtydzx"
    "sqjtzpxlcglqccwjbhctdjjsfxjejjtlbgxsxjmyjjqpfzasyjncydjxkjcdjszcbartcclnjqmwnqnclllkbybzzs"
    "yhqcltwlccrshllzntylnewyzyxczxxgdkdmtcedejtsyys#dqdfmsd#jlhrwnqlybglxhlgtgxbqjdzfyjsjyjcjm"
    "rnymgrcjczgjmzmgxmmryxkjnymsgmzjymklfxmbdtgfbhcjhkylpfmdxlqjjsmtqgzsjlqdldgjycalcmzcsdjlln"
    "xdjffffjczfmzffpfkhkgdpqxktacjdhhzdddrrcfqyjkqccwjdxhwjlyllzgcfcqdsmlzpbjjplsbcjggdckkdezs"
    "qsckjgcgkdjtjllzycxklqscgjcltfpcqczgwbjdqsdjjbyjhsjddwgfsjgdkccctllpspkjgqjhzzljplgjgjjthj"
    "jyjzcjmlzlyqbgjwmljkxzdznjqsyzmljlljkywxmkjlhskjgbmclyymkxjqlbmclkmdxxkwyxwslmlpsjqjcqxyjf"
    "jtjdxmxxllcrqbsyjbgwywxggbcyxpjtgpepfgdjgbhbnsfjyzjkjkhxqfgqzkfhygkhdgllsdjjxpqykybnqsxqns"
    "zswhbsxwhxwbzzxdmndjbsbkbbzklylxgwxjjwaqzmywsjqlcjxxjqwjeqxscwetlzhlyyysdzpyqyzcptlshtzcfy"
    "cyxyljsdcjjagyslcllyyysglrqqeldxzsccccadycjysfsgbfrsszqsbxxpsjwsdrckgjlgdkzjzbdktcsyqpyhst"
    "cldjlhmxmcgxyzhjdctmhltxzxylymohyjcltyfbqqjbfbdfehtksqhzywwcnxxcdwhhwgyjlegmdqcwgfjhcsntwy"
    "dolbygwqwesjpwnmlrydzsztxyqpzgcwxhngpyxshmdqjhztdppbfyhzhhjyfdzwkgkzbldntsxhqeegzxylzmmzyj"
    "zgszxhhkhtxexxgylyapsthxdwhzydpxagkydxbhnhxkdfjnmyhylpmgocslnzhkxxlbzzlbmlsfbhhgsgyyggbhsc"
    "yajtxwlxtzqcwzydqdqmmgdqllszhlsjzwfjhqswscelqazynytlsxthaznkzzsdhlacxtwwcsgqqtddyzbcchyqzf"
    "lxpslzygpzsznglydqcbdlxjtctajdkywnsyzljhhdzcwnyyzyomhychhhxhjkzwsxhdnxlyscqydpclyzwmypbkxy"
    "jlkzhtyhaxqsyshxasmchkdscrswjpwqsgzjlwwschs#hsqnhzsngndaqtbaalzzmsstdqjcjktscjaxplggxhhgox"
    "zcxpdmmhldgtybysjmxhmrcplxjzckzxshflqxccdhxezfchzccdytcjyxqhlxdhypjqxnlsyydzozjnhxqezysjya"
    "yjkypdghddxsppyzndlthrhxydpcjjhtcxmctlhbynyhmhzllhnxmylllmdcppxhmxdkycyrdltxjchhznxclcclyl"
    "nzsxzjzzlnnllwhyqsnjhxynttdkyjpychhyegkcttwlgqrlggtgtygyhpyhylqyqgcwyqkpyyyttttlhyhlltytts"
    "plkyzwgywgpydqqzzdqxskcqnmjjzzbxyqmjrtfbbtkhzkbjdjjkdjjtlbwfzpbtkqtztgpdgntpjyfalqmkgxbccl"
    "zfhzclllladpmxdjhlcclgyhdzfgyddgcyyfgydxkssebdhykdkdkhnaxxybfbyyhxcqgabfqyjjdmljcsjzllbchb"
    "sxgjyndybyqspqwjlzkcddtaccbkzdyzypjzqsjnkktknjdjgyepgtlfyqkasdntcyhblgdzhbbydmjrygkzyheyyb"
    "cmcdtyfzjjhgcjplxhldwxjjkytcyksssmtwcttqzlzbszdtwzxgzagyktywxlhlcpbclloqmmzsslcmbjcszzkydc"
    "zxgqjdsmcytzqqlwzqzxssbpkdfqmddzdsddtdmfhtdyzjaqjqkypbdjyyxtljhdrqxxxhaydhrjlklytwhllrllrc"
    "xylbwsrszzsymkzzhhkyhxksmzsyzgcjfbzbsqlfcxxxnxkxwymsddyqwggqmmyhcdzttfgyyhgstttybykjdhkyjb"
    "elhdypjqnfxfdqkzhqkzbyjtzbxhfdxbdaswhawajldyjsfhbldnndnqjtjnchxfjsrfwhzfmdrfjyhwzpdjkzyjym"
    "fcyznynxfbytfwfwygdbnzzzdnytxzemmqbsqehxfzmbmflzzsrsymjgsxwzjsprydjsjgxhjjgljjynzjjxhgjkym"
    "lpeyycsysgqzswhwlyrjlpxslcxmfsmwkcctnxnynpnjszhdzeptxmwywayysywlxjqzqxzdclaeelmcpjpclwbxsq"
    "hfwrtffjtnqjhjqdxhwlbycnfjlalkyyjldxhhycstdywncjtxywdrmdrqhwqcmfjdyzmhmayxjwmyzqsxtlmrspww"
    "chajbxtgcypxyyrrclmpamgkqjszyjrmyjsnxtplnbappypylxmyzkynldgyjzczhnlmzhhanqmpgwqtzmxxmllhgd"
    "zxyhxkrxycjmffxyhjfsbssqlhxndycannmtcjcyprrnytyqnyymbmsxndlylysljnlqyshqmllyzlzjjjkymzcsfb"
    "zxxmstbjgnxyzhlsnmcqscyznfzlxbrnnnylmnrtgzqysatswryhyjzmzdhzgzdwybsscskxsyhytsxgcqgxzzbhyx"
    "jscrhmkkbsczjyjymkqhzjfnbhmqhysnjnzybknqmcjgqhwlsnzswxkhljhyybqcbfcdsxdldspfzfskjjzwzxsddx"
    "jseeegjscssmgclxxkywyllymwwwgydkzjgggtggsycknjwnjpcxbjjtqtjwdsspjxzxnzxwmelptfsxtllxcljxjj"
    "ljsxctnswxlehhlyqrwhsycsqrybyaywjejqfwqcqqcjqgxaldbzzyjgkgxpltqyfxjltpadkyqhpmatlcpdhkxmtx"
    "ybhblefxdleegqdymsawhzmljtwyqxlyjzljeeyxbqqffnlyxrdsctgjgxyylkllxqkcctlhjlqmkkzgcyygllljdz"
    "gydhzwxpysjbzkdzgyzzhywyfqytyzszyezklymhjjhtsmqwyzlkyywzcsrkqyqltdxwcdrjklwsqzwbdcqyncjsrs"
    "zjlkcdcdtlzzzacqqczddxyplxcbqjylzllljddzjgyjyjzyxnyyynxjxkxdazwyrdljyyyrjlglldrxjcykywnqcc"
    "lddnyyykyckczhjxcclgzqjgjwppcqqjysbzzxyjxjbxjfzbsbdsfnsfpzxhdwztdmpptblzzbzdmyypqjrsdzsqzs"
    "qxbdgcpzswdwcsqzgmdhzxmwwfybpdgphtmjthzsmmbgzmbzjcfzhfcbbzmqcfmbcmcjxlgpnjbbxgyhyyjgptzgzm"
    "qbqdcgybjxlwzkydpdymgcftpfxyztzxdzxtgkmtybbclbjaskytssqyymscxfjeglsllszbqjjjaklyldlycctsxm"
    "cwfgkkbqxlllljyxtyltyxytdpjhnhgnkbyqnfjyyzbyyessessgdyhfhwtcjbsdzjtfdmxhcnjzymqwsrxjdzjqpd"
    "qbbsdjggfbkjbxdgjhmgwjjjgdllthzhhyyyyyysxwtyyyccbdbpypzyccztjfzywcbdlfwzcwjdxxhyhlhwczxjtc"
    "zlcdpxdjczczlyxjjsjbhfxwpywxzptdzzbdccjhjhmlxbqxxbylrddgjrrctttgqsczwmxfytmwzcwjwxjywcskyb"
    "zqccttqnhxnkxxkhkfhtswoccjybcmpzzyjbnnzpbthhjdlscddytyfjpxyngfxbyqxcbhxcbsxtyzdmzysnxsxlhk"
    "mzxlthdhkghxjsshqyhhcjyxglhzxcsnhekdtgqxqypkdhextykcnymyyypkqyytjxzlthhqtbyqhxbmyhsqckwwyl"
    "lhcyylnneqxqwmcfbdccmljggxdqktlxkgnqcdgzjwyjjlyhhqtttnwchhxcxwheszjydjccdbqcdgdnyxzdhcqrxc"
    "bmztqcbxwgqwyybxhmbymykdyecmqkyaqyngyzslfykkqgyssqyshjgjcnxkzycxsbkyxhyylstycxqthysmgscpmm"
    "gcccccmtztasmgqzjhklosqylswtmqsyqkdzljqqyplcycztcqqpbbqjzclpkhqcyyxxdtdddsjcxffllchqxmjlwc"
    "jcxtspycxndtjshjwxdqqjckxyamylsjhmlalykxcyydmamdqmlmcznnyybzkkyflmchcmlhxrcjjhsylnmtjggzgy"
    "wjxsrxcwjgjqhqzdqjdzjjzkjkgdzqgjjyjylhzxxcdqhhhestmhlfsbdjsyyshfyssczqlpbdrfrztzdkykgsctgk"
    "wdqzrkmsynbcrxqbjyfaxpzzedzcjykbcjwhyjbqdzywnyszptdkzpfpbaztklqyhbbzpnbptyzzybhnydcpjmmcyc"
    "qmcjfzzdcmnlfpbplngqjtbttajzpzbbdnjkljqylnbzqhksjznggqsczkyxchpzsnbcgzkddzqanzgjkdntlzldwj"
    "ljzlywtxndjzjhxyatncbgtzcsskmnjpjytsrwxcfjwjjtkhtzplbhsnjzsyjbwbzyzlstlsbjhdwwqpslmmfbjdwa"
    "jyzccjtbnnrzwqxcdslqgdsdpdzhjtqqpsqlyyjzlgyhszlctcbjtktyczjtqkbpjlgmjzdmcsgpynjzjjyyknhrpw"
    "szxmtncszzyxybyhyzaxywkcjtllckjjtjhgcxdxyqyczbywblwqcglzgjgqrqcczssbcrbcskydznljsqgxssjmec"
    "nstztpbdlthzwhqwqtzexnqczgweskssbybstscsjccgbfsdqszlccglllzghzcthcnmjgyzaznmckcstjmmzckbjy"
    "gqljyjppldxrgzyxccsnhshgdznlzhzjjcddcbcjflbfqbczzwpqdnhxljcthqwjgylnlszzpcjdscqqhjqkdxkpba"
    "jyemsmjtzdxlcjyryynwjbngzzkmjxltbsllrtpylcsznxjhllhyllqqzqlxymrcwcxsljmczltzldwdjjllnzggqx"
    "ppskygyggbfzpdkmwghcxmcgdxjmcjsdycabxjdlnbcddygskydjtxdjjyxmsaqazdzfslqxyjsjzylblxxwxqqzbj"
    "zlfbblylwdsljhxjyzjwtdjcyfqzqzzdcsxzzqlzcdzfchyspympqzmlpplffxjjnzzylsjyyqzfpfzksywjjjhrdj"
    "zzxtxxglghtdxcskyswmmtcwybazbjkshfhgcxmhfqhyxxyzftsjyzbxyxpzlchmzmbxhzzssyfdmncwdabazlxktc"
    "shhxkxjjzjsthygxsxyyhhhjwxkzxcsbzzwwhhcwtzzzpjxsnxqqjgzyzawllcwxzfxgyxyhxmkyyswsqmnjnaycys"
    "pmjkgwcqhylajjmzxhmmcnzhbhxclxtjpltxyjhdyylttxfszhyxxsjbjyayrsmxyplckdlyhlxrlnllstyzyyqygy"
    "hhsccsmcctzcxhyqfpyyrpfflfqtntszllzmhwtcjqyzwtllmlmdwmbzssmzrbpdddlgjjbxccsrzqqygwcsxfwzlx"
    "ccrbtdzmcyggdlqsgtjmwljmymmsyhfbjdgyxccpshxczcsbsjwjgjmpbwaffyfnxhydxzylremzgzcyzsszdlljcs"
    "qfzxxkptxzgxjjgbmyyysnbdylbnlhbfzdcyfbmgqrrmsszxysgtznnydzzcdgbjafjbdknzblcsscpsgzycjszlml"
    "rzzbzzldlsllysxsqzqlyxzlsgkbrxbrbzcycxzjzeeyfgklzlyyhgysgzlfjhgtgwkraajyzkzqtsshjjxdzyz#yj"
    "lzyrzdqqhgjzxsszbtkjpbfrtjxllfqwjgslqtymblpzdxtzagbdhzzrbgjhwnjtjxlhscfsmwlldqysjtxkzscfwj"
    "lbxftzlljzllqblcqmqqcgcdfpbbhzczjlpyygjdtgwdcfczqyyyqysrclqzfklzzzgffsqnwglhjycjjczlqzcyjb"
    "jzzbpdccmhjgxdqdgdlzqmfgpsytsdyfwwdjzjysxyycjcyhzwpbyhxrylybhkjksfxtzjmmchhlltnyymsxxyzpyj"
    "jycdyzwmtjjkqyrhllqxpsgtlwycljscbxjyzfnmlrgjjtyzbsyzmsjyjhgfzqmsyxrszcwtlrtqzsstkxgqggsptg"
    "cdnjsgcqcqhmxggztqydjkzdlbzsxjlhyqgggthqscpyhjhhgnygkggcmjdzllcclxqsftgzslllmlcskctbljzzsz"
    "mmnytpzsxqhjcjyqxyexzqzcpshkzzysxcdfgmwqrllqxrfztlysdctmjcsjjdhjnxtnrztzfqrhqgllgcxszsjdjl"
    "jcytsjtlnyxhszxcgjzyqpylfhdjsbpcczgjjjqzjqdybssllcmyttmqtbhjqnnygkynqyqmzgcjkpdcgmyzhqllsl"
    "lclmholzgdylfzsljcqzlylzcjeshnylljxgjxlyjyyyxnbcljsswcqqcjyllcldjyllzllbnylgqchxyyqoxccqky"
    "jxxhyklksxayqccqkkkkcsgyxxyqxygwtjohthxpxxcsshcyeychzzcbwqbbwjqcscszsslzylgdesjzmmymcytsds"
    "xxscjpqqsqylyfzychdjdzywcbtjsydjhcyddjlbdjjsodzyqysqkxxdhhgqjyohdyxwgmmmajdybbbppbcmhcpljz"
    "smtxerxjmhqdstpjdcbssmsssthjtslmmtrcplzszmlqdsdmjmqpnqdxcfynbfsdqqyxhyaykqyddlqyyysszbydsl"
    "ntfgtzqbzmchdhczcwfdxtmqqsphqwwxsrgjcwtjtzzqmgwjjrjhtqjbbgwzfxjhnqfxxqywyyhyscdydhhqmnmdmm"
    "cpbszppzzglmzfollcfwhmmsjzttthlmyffytzzgzyskjjxqyjzqphmbzzlyghgfmshpcfzsnclpbqsnjszslxjfpm"
    "tyjygbxlldlxpzjypjyhhzcywhjylsjexfsszywxkzjlladtmlymqjpwxxhxsktqjezrpxxzghmhwqpwqlyjjqjjzs"
    "zcfhjlchhnxjlqwzjhbmzyxbdhhypylhlhlgfwlcfyytlhjjcjmscpxstkpnhjxsntyxxtestjctlsslstdlllwwyh"
    "dhrjzsfgxssyczykwhtdhwjslhtzdqdjzxxqggyltzphcsqfzlnjtclzpfstpdynylgmjllycqhynsbchylhqyqtmz"
    "ybbywrfqykjsyslzdyjmpxyyssrhzjnyqtqdfzbwwdwwrxcwhgyhxmkmyyyhmsmzhngcepmlqqmtcwctmhmxjpjjhf"
    "xyyzsjchtybmstsyjdtjjqytlhynbyqzlcxcnzwsmylkfjxlwgbypjytysylymzckttwlgsmzsylmpwlzwxwqzssaq"
    "syxyrhssntsrapccpwcmgdhhxzdzxfjhgzttsbjhgyglzysmyclllybtyxhbbzjkssdmalhhycfygmqypjycqxjlll"
    "jgclzgqlycjcctotyxmtmshllwcgfxymzmklpszzzxhhjyslctyjcyhxsgyxzkxlzwpyjpdhjwpjpwsqqxlxxdhmrs"
    "lzcyzwstcxkystzshbsccstplwsscjchjlcgchssphylhfhhxjsxyllnylmzdhzxylsxlwzyhcldyahzcmddyspjtq"
    "jzlngjfsjshctsdszlblmssmnyymjqbjhrcwtyydchqljapzwbgqybkfcmjwlzllyylszydwhxpsbcmljpscgbhxlq"
    "hyrljxyswxhxzlldfhlslymjljyflyjycdrjlfsyzfsllcqyqfgjyhyszlylmstdjcyhbzllnwlxxygyyhbmgdhxxh"
    "hlzzjzxczzzcyqzfnjwpylcpkpykpmclgkdgxzggwqbdxzzkzfbxxlzxjtpjpttbytszzdwslchzhsltjxhqlhyxxx"
    "ywzyswtmzkhlxzxzpyhgchkjfsyh#tjrlxfjxptztwhplyxfcrhxshxkjxxyhzjdxjwylhyhmjdbflkhtxcwhcfwjc"
    "fpqrxqxcyyyjygrpxgscsxngwchkzdxhflxxhjjbyzwtsxnncyjjymswzjqrmhxzwfqsylzjzgbhynslbgttcsebhx"
    "xwxyhhxyxnsqyxmlywrgyqlxbbcljsylpsytjzyhyzawlhorjmksczjxxxyxchcytryxqjddsjfslyltsffyxlmtyj"
    "mjjyyyxltzcsxqzlhzxlwyxzhdnlrxhxjcdyhlbrlmbrllaxksllljlyxxlycrylcjcgjcmtlzllcyzzpzpcyawhjj"
    "fybdyyzsepckzdqyqpbpcjpdcyzbdbbcyydycnnpjmtmlrmfmmgwygbsjgygsmdqqqztxmkqwgxllpjgzbqcdjjjfp"
    "kjkcxbljmswmdtqjxldlppbxcwkcqqbfqjczagzgmykbhyyhzykndkzmbpjyspxthlfpnyygxjdbkxnhhjhzjxstrs"
    "tldxskzysybmxjlxyslbzyslhxjpfxbqnbylljqkygzmcyzzymccsldlhzgwfwyxzmwcxtynxjhbyymcysbmhysmyd"
    "yshqyzchmjjmzcaahcbjbbhplxtylsxsdjgjdhkxxtxxnbhnmlngsltxmrhnlxqjxmzllyswqgdlbjhdcgjyqycmhw"
    "fwjybbbyjmjwjmdpwhxqldyapdfxxbcgjspckrssyzjmslbzzjfljjjlgxzgyxyxlszqyxbexyxhgcxbpldyhwecdw"
    "wcjmbtxchxyqxllxflyxlljlssfwdpzsmyjclmswtczbchqekcqbwlcgydblqppqzqfjqdjhymmcxtxdrmjwrhxcjz"
    "clqxdyynhyyhrslsrsywwzjymtltllgzqcjzyabsckzcjyccqljsqxalmzyyywlwdxzxqdllqshgpjfjljhjabcqzd"
    "jgthhsstcyjlbswzlxzxrwgldlzrlzqtgsllllzlymxqgdzhgbdbhzpbrlw#xqbpfdwo##whlypcbjcc#dmbzpbzz#"
    "cyqxldomzblzwpdwyygdstthcsqsccrsssyslfybfntyjszdfndpthtzzmbblxlcmyffgtjjqwftmdpjwdnlbzcmmc"
    "tgbdzlqlpyfhsymjylsdchdzjwjcctljcldtljjcpddpjdsszynndbjlggjzxsxnlycybjjqxcbylzcfzppgkcxzdz"
    "fztjjfjsjxzbnzyjqttyjwhtyczhymdjxttmpxsflzcdwslshxybzgtfmlcjtacbbmgdewycyzcdszcyhflyctygwh"
    "kjyylsjcxgywjcbhlcsnddbtzbsclyzczzssqdllmqyyhfllqllxfdyhabxggnywyypllsdldllbjcyxjzmlhljdxy"
    "yqytdlllbbgbfdfbbqjzzmdpjhgclgmjjpgaehhbwcqxaxhhhzchxyphjaxhlphjpgpzjqcqzgjjzzgzdmqyybzzph"
    "yhybwhazyjhykfgdpfqsdlzmljxjpgalxzdaglmdgxmwzqytxdxxpfdmmssympfmdmmkxksyzyshdzkjsysmmzzzms"
    "ydnzzczxbmlstmddnmxckjmztyymzmzzmsshhdccjemxxkljstgwlsqlyjzllsjssdbpmhnlyjczyhmxxhgzcjmdhx"
    "tkgrmxfwmckmwkdcksxqmmmszzydkmsclcmpcgmwrpxqpzdsslcxkyxtmlgjyahzjgzqmcsnxyhmmpmlkjxmhlmlgm"
    "xctkzmjjyszjsyszhsyjzjcdajzybsdqjzgwzkgxfkdmsdjlfmehkzqkjbeypzyszcdwyjffmzjykttdzzefmzlbnp"
    "plplpbpszalltylkckqzkgenqlwagxxydpxlhsxqqwqykxqclhyxxmlyccwlymqyskychlcjnszkpyzkcqzqljbdmd"
    "jhlasqlbydwqlwdnbqcrydddtjybkbwszdxdtnpjdtctqdfxqqmgnseclstbhpwslctxxlpwydzklzygzcqapllkcc"
    "ylbqmqczqcljslqzdjxldthpzqdljjxzqdjyzhkzljcyqdyjppypeakjyrmpcbymcxkllzllfqpylllmbsglcysslr"
    "sysqtmxyxqqzbdzrysyztffmzzsmzqhzssccmlyxwtpzgxzjgzgsjsgkddhtqggzllbjdzlcbzhyxyzhzfywxyzyms"
    "dbzzyjgtsmtfxqyxjscdgslnmdlrytzlryylxqhtxsrtzcgyxbnqqzfhykmzjbzymkbpnlyzpblmcnqyzzzsjzhjct"
    "zhhyzzjrdyzhnfxglfxslkgjtctssyllgzrzbbjzzklpkbczyslxyxbjfpnjzzxcdwxzyjxzzdjjgggrsrjkmcmzjl"
    "sjywqshyhqjsxpjzzzlsnshrnypjtwchklbsrzlcxwjqxqkysjycztlqzybbybwzjqdwgyzcytjcjxckcwdkkzxsgk"
    "dzxwwyyjqyytcytdjlxwkczkklcclzcqqdzlqlcsfqchqhsfsmqzzllbjjzbsjhtsjdysjqjpdlzcdcwjkjzzlpycg"
    "mzwdjjbsjqzsyzyhhxcbbjydssddzncglqmbtsfcbfdzdlznfgfjgfsmptjqlmblgqcyyxbqkdxjqsrfkztjdhczkl"
    "bsdzcfytplljgjhtxzcsszzxstcygkgckgyoqxjplzbbbgtgyjdgczqszlbjlsjfzgkqqjcgyczbzqtldxrjxbsxxp"
    "zxhyzyclwdsjjhxmfczpfzhqhqmqgkslyhtycgfrzgnqxclpdlbzcsczqlljblhbdcypczppdymtzsgyhckcpzjgsl"
    "clnscdsldlxbmsdlddfjmkdjdhslzxlszqpqpgjllybdszgqlbzlslkyyhzttncjyqtzzfszqztlljtyyllqllqyzq"
    "lbdzlslyyzymdfszsnhlxznczqzbbwskrfbcyzmthblgjpmczzcstlxshtzcyzlzblfeqhlxflcjlyljqcbzlzjghs"
    "stbrmhxzhjzclxfnbgxgtqjcztmsfzkjmssnxljkbhszxntnlzdntlmsjxgzjyjczxyhyhwrwwqnztnfjscpzshzjf"
    "yrdjsfscjzbjfzqzchzlxfxsbzqlzsgyftzdcszxzjbqmszkjrhxjzcgbjkhchgtjkjqglxbxfgdrtylxjxgdtsjxh"
    "jzjjcmzlcqsbtxhqgxttxhxftsdkfjhzyjfjxrzcdlllcqsqqzqwqxswqtwgwbzcgcllqzbclmqqtzgzxzxljfrmyz"
    "flxysqxxjkxrmjdcdmmyxbsqbhgcmwfwtgmxlzbyytgzyccdxyzxswgxyjyznbgpzjcqsyxcxrtfycgrhztxszzthc"
    "bfclsyxzljqmzlmplmxzjssflbysmyqhxjsxrxsqzzzsslyflczjrcrxhhzxqydshxsjjhzcxjbdynsysxjbqlpxzq"
    "pymlxzkyxlxcjlcycrxzzlldlllsjyhzxgyjwkjrwyhcpsgnrzlfzwfzznsxgxflzsxzzzbfcsyjdbrjkrdhhgxjlj"
    "jtgxjxxstjtjxlyxqfcsgswmsbctlqzzwlzzkxjmltmjyhsddbxgzhdlbmyjfrzfcgclyjbpmlysmsxlszjqqhjzfx"
    "gfqfqbpxzgyyqxgztcqwyltlgwwgwhllfsfgzjmgmgbgtjfsyzzgzyzaflsspmlbflcwbjzcljjmzlpjjlymqdmyyy"
    "fbgygqzglyzdxqyxrqqqhsxyyqqygjtyxfsfsllgnqcygycwfhcccfxbylypllzqxxxxxkqhhxshjdcfdsczjxcpzw"
    "hhhhhapylhalpqafyhxdyllkmzqgggddesrnndltzgchybpysqjjhclljtolnjpzljlhymheydydsqycddhgzpndzc"
    "lzywllznteytgxlhslpjjbdgwxpcdntjcklkclwkllcasstknzdnqnttlyyzssysszzryljqkcgbhhcrxrzydgrgcw"
    "cgzhfffppjfzynakrgywyqpqxxfkjtszzxswzddfbbqtbgtzfznpzfpzxzpjszbmqhkcyxyldkljnypkyghgdcjxxe"
    "ahpnzgctzcmxcxmmjxnkszqnmnlwbwwxjjyhclstmcsqdjcxxtpcnpdtnnpglllzcjlspblplkcdtnjnlyyrscffjf"
    "qwdpgzdwmnzcclodaxnssnyzrestyjwjyjdbcfxnmwttbqlwstszgybljpxglboclgpcbjftmxzljylzxcltpnclcg"
    "xtfzjshcrxsfyszdkntlbyjcyjllstgqcbxnwzxbxklylhzlqzlnzcqwgzlgzjncjgcmnzzgjdzxtzjxycyycxxjyy"
    "xjjxsssjstssttppghtcsxwzdcsyfptfbchfbblzjclzzdbxgcxlqpxkfzflsyltywbmnjhskbmddbcysccldxycdd"
    "qlyjjhmqllcsgljjsyfpyyccyltjantjjpwycmmgqyysqdhqmzhszxpftwwzqswqrfkjlxjqqyfbrxjhhfwjgzyqac"
    "myfrhcyybyqwlpexcczstyrltsdmqlykmbbgmyyjprknnbbsxyxbhyzdjdnghpmfsgbwfzmfjmmbcmzzcjjlcnyxyq"
    "gmlrygqccyhzlwjgcjcggmcjjfyzzjhycfrrcmtzqzxhfqgdjxccjeaqcrjthpljlszdjrbcqhjdzrhxlyxjsymhzy"
    "dwldfryhbbydtssccwbxglpzmlzztqsscpjmmxjcsjytycghycjwsnsxlfemwjnmkllswtxhyyygcmmcwjdqdjzgll"
    "jwjnkhpzggflccsczmcbltbhbqjxqdjpdjqtghglfqawbzyjjltstdhqhctcbchflqmpwdshyytqwcnztjtlbypbpd"
    "yyyxsqkxwyyflxxncwcxybmaelykkjmzzzbrxyaqjfljpfhhhytzzxrgqqmhspgdzjwbwpjhzjdyscqwzkthxsqlzy"
    "ymysdzgrxckkhjlwpysyscsyzlrmlqsyljxbcxtlhdqzpcycykpppnsxfyzjjrcemhszmsxlxglrwgcstlrsxbygbz"
    "gztcpldjlslylymdtmtcpalcxpqjcjwtcyyzlblxbzlqmyljbghdslssdmxmbdczsxwhamlczcpjmcnhjyjnsygchs"
    "kqmzzqdllkablwjqsfmocdxjrrlyqchjmybyqlrhetfjzfrfksryxfjdwdsxxlwsqjyslyxwjhsnlxyyxhbhawhhjc"
    "xwmyljcsqlkydttxbzsxfdxgxsjhhsxxybssxdpwncmrptjzczenygcxqfjxkjbdmljcmqqxloxslyxxlylljdzbty"
    "mhbfsttqqwlhogyblscalzxqlhtwrrqhlstmypyxjjxmqsjpnbryxyjllyqylthylqyfmhkljdmllhfzwkzhljmlhl"
    "jkljstlqxylmbhhlnlsxqchxcfxxlhyhjjgbyzzkbxscqdjqdsxjzsyhzhhmgsxcsymxfebcqwwrbpyyjqtyqcyjhq"
    "qzyhmwffhgzfrjfcdbxndqyzpcyhhjlfrzgppxzdbbgzqstlgdgylcqmgchhmfywlzyxkjlypqhsywmqqgqzmlzjns"
    "qxjqsyjtcbehsxfssfxzwfllbcyyjdytdthwzsfjmqqyjlmqsxlldttkhhybfpwdyysqqrnqwlgwdebdwcyygcdlkj"
    "xtmxmyjsxhybrwfymwfrxyqmxysctzztfykmldhqdlwyqnlcryjblpsxcxywlsbrrjwxhqybhtydnhhgmmywytzcsq"
    "mtssccdalwztcpqpyjllqzyjswxwzzmmglmxclmxczmxmzsqtzppjqblpgxjzhfljjhycjsnxwcxsccdlxsyjdcqcx"
    "slqyclzxlzzxmxqrjmhrhzjphmfljlmlclqnldxzlllfypngjysxcqqdcmqjzzxhnpnxzmekmxxykyqlxsxtxjxyhw"
    "dcwdzhqyybgybcyscfgfsjnzdyzzjzxrzrqjjymcanhrjtldbpyzbstjhxxzypbdwfgzzrpymtngxzqbyxmbbfcckr"
    "jqjbjegrzgyclkxzdxkknsjkcljspgyyzlqqjybzssqlllkjfcbktylcccdblsppfylgydtzjyqggkqttfcxbdkdxx"
    "hybbfytyhbclpdytgdhryrnjsbtcsnyjqhklllzslydxxwbcjqsbxbfjzjcjdzfbxxbrmlazgcsnclbjdstblfrzds"
    "wsbxbcllxxlzdjzsjpylyxxyftfffbhjjjgbygjpmmmmsscljmtlyzjxswxtyledqpjmygqzjgdjlqjwjqllsdgjgy"
    "gmscljjxdtygjqjqjcjzcjgdzdshqgsjggcjhqxsnjlzzbxhsgzxcxyljxyxyydfqqjhjfxdhctxjyrxysqtjxyefy"
    "yssyxjxncyzxfxcsyszxyyschshxzzzgzzzgfjdldylnpzgyjyzyyqzpbxqbdztzczyxxyhhscxshcggqhjhgxwszt"
    "mzmehyxgebtylzkkwytjzrclekestdbcykqqsayxcjxwwgsbhjszsdhcsjkqcxswxfctynydpzcczjqtzwjqdzzzqz"
    "ljchlsbhpydxpsxshhezdxfptjqyzzxhyaxncfzyyhxgnqmywxtzsjpkhhgymxmxqcxtsbcqsjyxhtyylybcqlmmsz"
    "mjzjllcogxzaajzyhjmchhcxzsxzdznleyjjzjbhzwzzsqtzpsxztdsxjjjznyazphhyysrnqdthzhayjyjhdzxzls"
    "wclybzyecwcycrylcxnhzydzydyjdfrjjhtrsqtxyxjrjhojynxelxsfsfjzghpzsxzszdzcqzbyyklsgsjhczshdg"
    "qgxyzgxchxzjwyqwgyhksseqzzndzfkwyssdclzstsymcdhjxxyweyxczaydmpxmdsxybsqmjmzjmtzqlpjyqzcgqh"
    "xjhhhxxhlhdldjqsldwbsxfzzyyschtytyjbhecxhjkgjfxbhyzjfxbwhbdzfyzbcapnpgnydmsxhkhhmamlnbyjtm"
    "pxyjmcthjbzyfcgtyhwphftgzzezsbzegpbmdskftycmhbllhgpzjxzjgzjyxzsbbqsczzlzccstpgxmjsftcczjzd"
    "jxcybzlfcjsyzfgszlybcwzzbyzdzypswyjgxzbdsysxlgzbzfygczxbzhzftpbgzgejbstgkdmfhyzzjhzllzzgjq"
    "zlsfdjsscbzgpdlfzfzszyzyzsygcxsntxchczxtzzljfzgqsqyxzjqccccdjcdxzjyqjccgxztdlgscxzsyjjqtcc"
    "lqdqztqchqqjztezzzpbkkdjfcjfztybqyqttynlmbdktjcpqzjdzfpjsbnjlgyjdxjdzqkzgqkxclpzjtcjdqbxdj"
    "jjstcjnxbxcmslyjcqmtjqwwcjjnjnlllhjcwqtbzqyczczpzzdzyddcyzdzccjgtjfzdprntctjdcqtqndtjnmlzb"
    "cllctdsxkjzqdpzlbznbtjdcxfczdbccjjltqjpldcgzdbbzjcqdcjwynllzlzccdwllxwzlxrsntqjccxkjlsgdfq"
    "tddglrlajjtklymkqlldzytdyycygjwyxdxfrskstcdenqmrkqzhhqkdldazfkypbggpzrebzzykyzspegjjghkqzz"
    "zslysywyzwfqznlzzlzhwcgkypqgnpgblplrrjyxcccgyhsfzfwbzywtgzxyljczwhxzjzblfflgskhyjzeyjhlpll"
    "llcygxdrzelrhgklzzyhzlyqszzjzqljzflnbhgwlczcfjwspyxnlzlxgccpzbllcxbbbbxbbcbbcrnncccyrbbsyl"
    "dcgqyyqxygmqzwtzydyjhyfwdehzdjywlccntzyjjcdedpzdztstqjhdymbjnyjzlxtsstphndjxxbyxqtzqddtjtd"
    "yztgwscszqflshlglbcjbhdlyzjyckwtydylbnydsdsycctyszyyebgexhqddwnygyclxtdcystqmygzasccszzddl"
    "cclzrqxyyeljsbymxshztembbllyyllytdqyshymrqxkfkbfxnxsbychxbwjyhtqbpbsbwdzylkgzskyghqzjhhxjx"
    "gnljkzlyycdxlfwfghljgjybxblybxqpqgztzplncybxdjyqydymrbesjyyhkxxstmxrczzywxyhybmcflyzhqyzmq"
    "xdbxbzwzmslpdmyckfmzklzcyjycclhxfzlydqzpzygyjyzmzxdzfyfyttqtchgspczmlccytzxjcytjmkslpzhysn"
    "wllytpzctzzcktxdhxxtqcypksmqccyyazhtjpcylzlyjbjxtfnyljyynrxcylmmnxjsmybcsysslzylxjjqyldzdp"
    "qbfzzblfndsqkczfhhhgqmrdsxycstxnqqjpyjbfcxdyqfpnxejdgyqbsrcnfyyqpghyjdyzxgrhtkyleqdzntsmgk"
    "lbsgbpyszbytjzsszjcssxzbhbscsbzczptqfzlqflypybbjgszmxxdjmthyskkbjtxhjcelbsmjyjzcxtmljyxrzz"
    "qscxxqptzxmkyxxxjcljprmyygadyskqlsadhrskqxzxztcghztlmlwxybwsycdbhjhcfcwzsxhytkzlxqshlyczjx"
    "tmplprcgltbzztlzjcyjgdtclglpllqpjmzpapxyzlkktkdnczzbnzctdqqzjyjgmctxltgcszlmlhbglkfwnwzhdx"
    "phlfmkydlgxdtwzfrjejctzhydxykshwfzcqshktmqqhtchymjdjskhxdjzbzzxympajqmsdbxlsklyynwrtsqlscb"
    "pdbsgzwyhtlkssswhzzlyytnxjgmjszsxfwnlsoztxgxlsammlbwldszylakqcqctmycfjbslxclzjclxxksbzqclh"
    "jphqplsxsckslnhpsfqqytxjjzlqldxzjjzdyydjnzptfcdskjfsljhylzqjzlbthydgdjfdbyazxdzhzjnhhqbykn"
    "xjjqczmlljzkspldsclbblxklelxjlbjycxjxgcnlcqplzlznjtzljgyzdzpltqcssfdmnycxgbtjdcznbgbqyqjwg"
    "kfhtnbyqzqgbkpbbyzmtjdytblsqmbsxtbnpdxklemyycjynzdtldykzzxddxhqshdgmzsjycctayrzlpwltlkxslz"
    "cggexclfxlkjrtlqjaqzncmbqdkkcxglczjzxjhptdjjmzqykqsecqzdshhadmlzfmmzbgntjnnlgbyjbrbtmlbyjd"
    "zxlcjlpldlpcqdhlhzlycblcxzcjadqlmzmmsshmybhbskkbhrsxxjmxsdznzpxlbbragggfchgmsklltsjyycqlcs"
    "kywyehywhbhqywbawykqldqftntkhqcgdqktgpkxhcpdhtwtmssyhbwcrwxhjmkmzngwtmlkfghkjyldyycxwhyecl"
    "qhkqhtdqhhffldxqwgzyydesbpkyrzpjfyyzjceqdzzdlattbbfjllcxdlmjsdxegygsjqxcfbxsszpdyzcxdnyxpf"
    "zydlyjccpltxlsxyzyrxcyysdylwwndsahjsygyhgywkaxtjzdaxysrltdjssaxfnejdxyzhlxlllzhzsjnyqyqqxy"
    "jghzgjcyjchzlycdshwsgczyjxcllnxzjjyyxnfsmwfpylcyllabwddhwdxjmcxztzpmlqzhsfhzynztlldywlslxh"
    "ymmylmbwwkyxyadtxylldjpybpwfxjmmmllhafdllaflbhhhbqqjtzjcqjjdjtffkmmmbythygdcqrddwrqjxnbysn"
    "mzdbyytbjhpybygtjxaahgqdqtmystqxkbtsbkjlxrbeqqhqmjjbdjwtgtbxpgbktlgqxjjjcdhxqdwjlwrfmqgwqh"
    "ckryswgbtgygbwsdwdwrfhwytjjxxxjyzyslphyypayxhydqkxshxyxeskqhywbdddpplcjlhqeewxksyyhdyplfjt"
    "hkjltcyyhhjttpltzzcdlthqkcxqysteeywkyzyxxyysddjkllpwmcyhqgxyhcrmbxpllnqydqhxsxxwgdqbshyllp"
    "jjjthyjkyphthyyktyezyenmdshlcrpqfbgfxzbsbtlgxsjbswyysksflxlpplbbblbsfxfyzbsjssylpbbffffssc"
    "jdstzsxtryjcyffsytyzbjtbctsbsdhrtjjbytcxyjeylxcbnebjdsysyhgsjzbxbytfzwgenyhhthjhatfwgcstbg"
    "xklstywmtmbyxjskzscdyjrcytwxzfhmymcxlznsdjtttxrycfyjsbsdyerxhljxbbdeynjghxgckgscymblxjmszn"
    "skgxfbnbbthfjaafxyxfpxmyfhdtzcxzzpxrsywzdlybbjtyqwqjpzypzjznjpzjlztfysbttslmptzrtdxqsjehbz"
    "ylzdhljsqmlhtxtjecxalzzspktlzkqqyfsygywpcpqfhqhytqxzkrsgtgsqczlptxcdyyzssqzslxlzmacbcqbzyx"
    "hbsxlzdltcdjtylzjyytpzylltxjsjxhlbmytxcqrblzssfjzztnjydxmyjhlhpblcyxqjqqkzzscpzkswalqsblcc"
    "zjsxgwwwygyatjbbctdkhqhkgtgpbkqyslbxbbckbmllxdzstbklggqkqlsbkkdfxrmdkbftpzfrtbbmferqgxkjpz"
    "sstlbzdpszqzsjthljqlzbpmsmmsxlqqnhknblrddnhxdhddjcyygyfqgzlgsygmjqgkhbpmxyxlytqwlwgcpbmjxc"
    "yzydrjbhtdjxeeshtmjsbyplwhlzffnypmhxqhpltbqpfbcwjdbygpnxtbfzjgsddtjshxeawzzyllttybwjkgxghl"
    "fkxdjtmszsqynzggswqsphtlsskmclzxyszqzxncjdqgzdlfnykljcjllzlmzznhydsshthxzlzzbbhqzwwycrdhly"
    "qqjbeyfsgxthsrxwqhwfslmssgzttyeyqqwrslalhmjtqjsmxqbjjzjxzyzkxbyqxbjxshzssfglxmxzxfghkzszgg"
    "ylclsarjxhslllmzxelglxydjytlfbhbpnlyzfbbhptgjkwetzhkjjxzxxglljlstgshjjyqlqzfkcgnndjsszfdbc"
    "twwseqfhqjbsaqtgypjlbxbmmywxgslzhglzgnyfljbyfdjfrgsfmbyzhqfbwjsyfyjjphzbyyzffwodgrlmftmlbz"
    "gycqxcdjygzyyyytytydwegazyhxjlzythlrmgrjxzclhneljjthtbwjybjjbxjjtjteekhwsljplpsfazpqqbdlqj"
    "jtyyqlyzkdksqjyyjzldqcgjjyzjsycmraqthtejmfctyhypkmhycwjdcfhyyxwshctxrljgjshccyyyjltkttytmx"
    "gtcjtzayyoczlylbszywjytsjyhbyshfjlygjxxtmzyyltxxypslxyjzyzyypnhmymdyylblhlsyygqllnjjymsoyc"
    "bzgdlyxylcqyxtszegxhzglhwbljgeyxtwqmakbpqcgyshhegqcmwyywljyjhyyzlljjylhzyhmgsljljxcjjyclyc"
    "jpcpzjzjmmylcjlnqljjjlxxjmlszljqlycmmhcfmmfpqqmfxlqmcffqmmmmhmznfhhjgtthhkhslnchhyqdxtmmqd"
    "cydyxyqmyqylddcyyydazdcymzydlzfffmmycqcwzzmabtbyctdmndzggdftypcgqyttssffwbdtzqssystwjjhjyt"
    "sxxylbyqhwwhxezxwznnqzjzjjqjccchyyxbzxccyjtllcqxknjycyycynzzqyyoewyczdcjycchyjlbtzkycqwlpg"
    "pyllgkdldlgkgqbgychjxy"
    ;

} // namespace pinyintables
