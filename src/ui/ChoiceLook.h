#pragma once
// The one look that tells which option of a pair is chosen (the settings' on/off pairs, the
// language): the chosen one filled deep blue with a white label and its tick shown, the other
// white with a dark-blue edge and label, no tick. Both labels reach 4.5:1 on their fill.
//
// An option is an object with an Image (its fill), a child "Label" with a TextLabel and a child
// "Tick" switched on and off; a part it lacks is left out. A label painted with a gradient keeps
// it (its corners then give the colour: white on the chosen, dark blue on the other).

namespace qd {

class GameObject;

void ShowChoice(GameObject& option, bool chosen);

}  // namespace qd
