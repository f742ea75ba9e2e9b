#!/usr/bin/python3
"""Checks a compiled panel movie (main.swf or a theme) against the panel's contract,
read back with Debian's yaswfp: the command vocabulary, a roll-over hint and a
release action on every button, the frames the program moves to, each section's
buttons, the room left for the controls that lie over the movie, and pages whose
buttons do not sit where the button that led there was clicked.

usage: check_panel.py MOVIE.swf ..."""

import sys

import swf_facts
from swf_facts import PRESS, RELEASE, ROLL_OVER

CAPTION = {"cmdBack", "cmdClose", "cmdMinimize", "cmdMove"}
SECTIONS = {"cmdSettings", "cmdControl", "cmdInteractive", "cmdHelp"}
# What the page reached by an action's button shows besides the caption.
PAGE_CONTENT = {
    "cmdSettings": {"cmdSound", "cmdCounter", "cmdTip", "cmdNotify"},
    "cmdControl": {"cmdException", "cmdHistory", "cmdNormalize"},
    "cmdException": {"cmdAddException", "cmdRemoveException", "cmdClearException", "cmdGoException"},
    "cmdHistory": {"cmdRemoveHistory", "cmdClearHistory", "cmdGoHistory"},
    "cmdInteractive": {"cmdGallery", "cmdDownloadTheme", "cmdApplyTheme", "cmdReminder"},
    "cmdReminder": {"cmdSetTimer"},
    "cmdHelp": {"cmdHelpTopics", "cmdSupport"},
}
ACTIONS = CAPTION | SECTIONS | set().union(*PAGE_CONTENT.values())
# The About button has a hint but no action command: the movie itself goes to 85.
HINTS = {a + "Status" for a in ACTIONS} | {"cmdAboutStatus"}
VOCABULARY = ACTIONS | HINTS

HOME, TRAY, ABOUT = 70, 59, 85


def window_rect_to_stage(left, top, width, height):
    """A rectangle of the main window (twips, 15 a pixel) in stage pixels: the movie
    sits at left 15, top 45 and is 450 x 294 pixels."""
    return ((left - 15) / 15, (top - 45) / 15, (left - 15 + width) / 15, (top - 45 + height) / 15)


LISTS = window_rect_to_stage(90, 1800, 6615, 2400)
THEME_LIST = window_rect_to_stage(80, 1800, 6615, 2400)
REMINDER_MINUTES = window_rect_to_stage(180, 1740, 810, 315)
REMINDER_OPTIONS = window_rect_to_stage(150, 2265, 6390, 1935)
# After these actions the program shows these controls over the movie, on the page
# the action's button leads to.
OVERLAYS = {
    "cmdException": [LISTS], "cmdHistory": [LISTS], "cmdApplyTheme": [THEME_LIST],
    "cmdReminder": [REMINDER_MINUTES, REMINDER_OPTIONS],
}


class Checker:
    def __init__(self, path):
        self.movie = swf_facts.Movie(path)
        self.errors = list(self.movie.problems)
        width_twips = self.movie.header.FrameSize[1]
        self.px = 450.0 / width_twips  # stage pixels a twip, exact fit

    def fail(self, text):
        self.errors.append(text)

    def settle(self, frame):
        """Where the movie comes to rest from a frame: frame actions, then playing on."""
        for _ in range(len(self.movie.frames) * 2):
            gotos = [a.frame for a in self.movie.frames[frame].actions if a.name == "ActionGotoFrame"]
            if gotos:
                frame = gotos[-1]
            elif self.movie.stops_at(frame) or frame + 1 == len(self.movie.frames):
                return frame
            else:
                frame += 1
        self.fail(f"frame {frame}: the frame actions loop")
        return frame

    def after_release(self, frame, button):
        target = None
        for a in button.actions_on(RELEASE):
            if a.name == "ActionGotoFrame":
                target = a.frame
            elif a.name == "ActionNextFrame":
                target = frame + 1
        return frame if target is None else self.settle(target)

    @staticmethod
    def action_of(button):
        commands = button.commands_on(RELEASE) + button.commands_on(PRESS)
        return commands[0][1] if commands else None

    def check_buttons(self):
        used = set()
        for button in self.movie.buttons.values():
            for _, actions in button.conditions:
                for a in actions:
                    if a.fscommand():
                        command, args = a.fscommand()
                        used.add(args)
                        if command != args:
                            self.fail(f"button {button.id}: fscommand {command!r} carries {args!r}")
            hints = button.commands_on(ROLL_OVER)
            action = self.action_of(button)
            if len(hints) != 1:
                self.fail(f"button {button.id}: {len(hints)} hint commands on roll over")
                continue
            hint = hints[0][1]
            if hint == "cmdAboutStatus":
                if action is not None:
                    self.fail("the About button sends an action command")
            elif action is None or hint != action + "Status":
                self.fail(f"button {button.id}: hint {hint} with action {action}")
            if action == "cmdMove" and not button.commands_on(PRESS):
                self.fail("cmdMove is not sent on press")
        for f in self.movie.frames:
            for a in f.actions:
                if a.fscommand():
                    used.add(a.fscommand()[1])
        if used - VOCABULARY:
            self.fail(f"commands outside the vocabulary: {sorted(used - VOCABULARY)}")
        if VOCABULARY - used:
            self.fail(f"commands never sent: {sorted(VOCABULARY - used)}")

    def check_frames(self):
        frames = self.movie.frames
        if len(frames) <= ABOUT + 1:
            self.fail(f"only {len(frames)} frames")
            return
        if self.settle(0) != HOME:
            self.fail(f"the opening comes to rest at frame {self.settle(0)}, not {HOME}")
        if self.settle(TRAY) != HOME:
            self.fail(f"playing from frame {TRAY} comes to rest at {self.settle(TRAY)}, not {HOME}")
        if not self.movie.stops_at(ABOUT):
            self.fail(f"frame {ABOUT} does not stop")
        # Play right after going to 85 must stay on the About page.
        about = {b.id for b in self.movie.buttons_at(ABOUT)}
        if self.settle(ABOUT + 1) != ABOUT + 1 or {b.id for b in self.movie.buttons_at(ABOUT + 1)} != about:
            self.fail(f"frame {ABOUT + 1} is not the About page again")

    def check_pages(self):
        pages, queue = {}, [HOME]
        while queue:
            frame = queue.pop()
            if frame in pages:
                continue
            pages[frame] = {}
            for button in self.movie.buttons_at(frame):
                nxt = self.after_release(frame, button)
                key = self.action_of(button) or button.commands_on(ROLL_OVER)[0][1]
                pages[frame][key] = nxt
                queue.append(nxt)
        for frame, buttons in pages.items():
            missing = CAPTION - set(buttons)
            if missing:
                self.fail(f"page at frame {frame} lacks {sorted(missing)}")
        if not SECTIONS <= set(pages[HOME]):
            self.fail(f"home page lacks {sorted(SECTIONS - set(pages[HOME]))}")
        for action, content in PAGE_CONTENT.items():
            sources = [(f, b[action]) for f, b in pages.items() if action in b]
            if not sources:
                self.fail(f"no page has {action}")
                continue
            for source, target in sources:
                if source == target and action not in ("cmdException", "cmdHistory", "cmdReminder"):
                    self.fail(f"{action} on frame {source} does not change the page")
                missing = content - set(pages.get(target, {}))
                if missing:
                    self.fail(f"the page of {action} (frame {target}) lacks {sorted(missing)}")
        for action in OVERLAYS:
            for buttons in pages.values():
                if action in buttons:
                    self.check_room(action, buttons[action])
        help_pages = [b["cmdHelp"] for b in pages.values() if "cmdHelp" in b]
        if not any(pages[p].get("cmdAboutStatus") == ABOUT for p in help_pages):
            self.fail(f"the About button of the Help page does not lead to frame {ABOUT}")
        for frame, buttons in pages.items():
            back = buttons.get("cmdBack")
            if frame != HOME and back == frame:
                self.fail(f"Back on frame {frame} stays on its page")
        self.check_click_points(pages)

    def check_room(self, action, frame):
        for _, button, (x0, y0, x1, y1) in self.movie.button_rects(frame):
            box = (x0 * self.px, y0 * self.px, x1 * self.px, y1 * self.px)
            for ox0, oy0, ox1, oy1 in OVERLAYS.get(action, []):
                if box[0] < ox1 and ox0 < box[2] and box[1] < oy1 and oy0 < box[3]:
                    self.fail(f"frame {frame}: button {self.action_of(button) or button.id} "
                              f"{[round(v) for v in box]} lies under a control of the program")

    def check_click_points(self, pages):
        """A button that changes the page must not have a different button of the
        new page under its middle: that button would get a roll over unasked."""
        for frame in pages:
            for depth, button, (x0, y0, x1, y1) in self.movie.button_rects(frame):
                target = self.after_release(frame, button)
                if target == frame:
                    continue
                cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
                for d2, other, (a0, b0, a1, b1) in self.movie.button_rects(target):
                    same = d2 == depth and other.id == button.id
                    if a0 <= cx <= a1 and b0 <= cy <= b1 and not same:
                        self.fail(f"frame {frame}: the middle of {self.action_of(button)} lies on "
                                  f"{self.action_of(other)} of frame {target}")

    def run(self):
        self.check_buttons()
        self.check_frames()
        if not self.errors:
            self.check_pages()
        return self.errors


def main(paths):
    failed = False
    for path in paths:
        errors = Checker(path).run()
        for e in errors:
            print(f"{path}: {e}")
        failed |= bool(errors)
        print(f"{path}: {'FAILED' if errors else 'ok'}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
