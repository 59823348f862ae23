"""Level 3 quizzes after stage 152 (harder, more precise), the start of the stages after the first
152: quizzes that had been placed too high, among them those a Turkish player knows from school
while an English one meets them as the hardest facts; here they sit between the two.

Each quiz names its topic and level; make-quizzes orders them (topics take turns) after stage 152.
"""

from .forms import F, T, mc, tf  # noqa: F401

QUIZZES = [
]
