"""The levels of worlds 1 to 3, composed from route phrases by a seeded composer.

Each level has a recipe: how many beats its route takes, how dense the obstacles are, which phrases
it may use, how many checkpoints, stars, coins and action tiles it carries. The composer lays
phrases and open ground along a Route until the length is reached, keeping the ball between the
lowest and the highest row a level may use. After every phrase it replays the every-beat tapper on
the route so far (closed by a finish) and takes another phrase when that one would lose; the random
source is our own, so a recipe gives the same level on every machine and Python version.

The recipes grow harder through each world and from world to world: longer routes, obstacles on
more beats with less open ground between them, phrases that chain moves on consecutive beats,
moving ground, launchers and sliding gates, more checkpoints and pickups.
"""

import copy

from levelgen import ACTION, Route, simulate

LOWEST, HIGHEST = 1, 5  # rows the ball stands on; two free rows above the highest stay in the band


class Rng:
    """xorshift32: the same numbers everywhere, unlike the library's generators across versions."""

    def __init__(self, seed):
        self.state = (seed * 2654435761) & 0xFFFFFFFF or 0x9E3779B9

    def next(self):
        s = self.state
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.state = s
        return s / 4294967296.0

    def below(self, n):
        return int(self.next() * n)

    def weighted(self, items):
        """One of (item, weight) pairs, by weight."""
        total = sum(w for _, w in items)
        r = self.next() * total
        for item, w in items:
            r -= w
            if r < 0:
                return item
        return items[-1][0]


# --- Phrases ---------------------------------------------------------------------------------------
# A phrase is a list of (piece, arguments). Its rise is what it does to the ball's row; its tier is
# the first tier of recipes that may use it.

def P(*steps):
    return [s if isinstance(s, tuple) else (s, ()) for s in steps]


PHRASES = {
    # tier 1: one obstacle at a time
    "spike": (1, P("hazard")),
    "gap": (1, P("pit")),
    "step": (1, P("climb")),
    "ledge": (1, P("drop")),
    "riser": (1, P("rising_step")),
    "sinker": (1, P("sinking_ground")),
    "spike down": (1, P(("hazard", (1,)))),
    # tier 2: two moves on consecutive beats
    "spike pair": (2, P("hazard", "hazard")),
    "gap pair": (2, P("pit", "pit")),
    "stairs": (2, P(("climb", (2,)))),
    "deep ledge": (2, P(("drop", (2,)))),
    "up and over": (2, P("climb", "hazard")),
    "down a gap": (2, P("drop", "pit")),
    "spike gap": (2, P("hazard", "pit")),
    "rising pair": (2, P("rising_step", "rising_step")),
    "double sinker": (2, P(("sinking_ground", (True,)))),
    "launch": (2, P("launcher", ("drop", (2,)))),
    "gate": (2, P("gate")),
    # tier 3: three or more moves in a row, and the movers mixed in
    "spike run": (3, P("hazard", "hazard", "hazard")),
    "gap spike gap": (3, P("pit", "hazard", "pit")),
    "stair spike": (3, P(("climb", (2,)), ("hazard", (1,)))),
    "launch spike": (3, P("launcher", "hazard", ("drop", (2,)))),
    "rise and spike": (3, P("rising_step", "hazard", "drop")),
    "sink and gap": (3, P("sinking_ground", "pit", "climb")),
    "gate pair": (3, P("gate", "gate")),
    "gate spike": (3, P("gate", "hazard")),
    "zigzag": (3, P("climb", "hazard", "drop", "pit")),
    # tier 4: the longest chains
    "gauntlet": (4, P("hazard", "pit", "climb", "hazard", ("drop", (2,)))),
    "launch gate": (4, P("launcher", "gate", "hazard", ("drop", (2,)))),
    "mover chain": (4, P("rising_step", "sinking_ground", "rising_step", "hazard")),
    "gate run": (4, P("gate", "hazard", "gate", "pit")),
}

RISE = {"climb": lambda rows=1: rows, "drop": lambda rows=1: -rows, "hazard": lambda drop=0: -drop,
        "launcher": lambda: 2, "rising_step": lambda: 1,
        "sinking_ground": lambda double=False: -2 if double else -1}


def path_of(phrase, y):
    """The rows the ball stands on while a phrase is laid from row y."""
    rows = []
    for piece, args in phrase:
        y += RISE.get(piece, lambda *a: 0)(*args)
        rows.append(y)
    return rows


def spread(beats, count):
    """Beats at even shares of a route's length."""
    return [int(beats * (i + 1) / (count + 1)) for i in range(count)]


# --- Recipes ---------------------------------------------------------------------------------------

class Recipe:
    def __init__(self, name, seed, beats, density, tier, themes, checkpoints, stars, coins, actions,
                 gap=(1, 3)):
        self.name, self.seed, self.beats, self.density = name, seed, beats, density
        self.tier = tier          # the highest phrase tier the level may use
        self.themes = themes      # phrase name -> extra weight, what the world is about
        self.checkpoints, self.stars, self.coins, self.actions = checkpoints, stars, coins, actions
        self.gap = gap            # open-ground beats between phrases, fewest and most

    def weights(self):
        # Phrases of the level's own tier weigh most, the easier ones stay in the mix.
        out = []
        for name, (tier, _) in sorted(PHRASES.items()):
            weight = (1.0 + tier) * self.themes.get(name, 1.0)
            if tier <= self.tier and weight > 0.0:
                out.append((name, weight))
        return out


THEMES = {
    # World 1, the canyon: ground that breaks off, stairs and ledges, the first moving tops.
    1: {"gap": 2.5, "ledge": 2.0, "step": 2.0, "gap pair": 2.5, "stairs": 2.0, "deep ledge": 2.0,
        "down a gap": 2.0, "gap spike gap": 2.0, "zigzag": 2.0, "gate": 0.0, "gate pair": 0.0,
        "gate spike": 0.0, "launch gate": 0.0, "gate run": 0.0},
    # World 2, the glacier: the ground moves, launchers throw the ball up.
    2: {"riser": 2.5, "sinker": 2.5, "rising pair": 3.0, "double sinker": 3.0, "launch": 2.5,
        "rise and spike": 2.5, "sink and gap": 2.5, "launch spike": 2.5, "mover chain": 3.0,
        "gate pair": 0.5, "gate run": 0.3},
    # World 3, the volcano: sliding gates over everything, the longest chains.
    3: {"gate": 2.5, "gate pair": 3.0, "gate spike": 3.0, "launch gate": 3.0, "gate run": 3.0,
        "gauntlet": 2.5, "spike run": 2.0},
}


def recipes():
    """Nine recipes per world; every number rises with the level and with the world."""
    out = []
    for world in (1, 2, 3):
        for level in range(9):
            t = level / 8.0
            base = world - 1
            out.append(Recipe(
                name="w%d_l%d" % (world, level),
                seed=1000 * world + level,
                beats=int(48 + 16 * base + (28 + 4 * base) * t),
                density=0.5 + 0.1 * base + 0.2 * t,
                tier=min(4, 1 + base + (1 if level >= 3 else 0) + (1 if level >= 6 else 0)),
                themes=THEMES[world],
                checkpoints=min(4, base + 1 + (1 if level >= 4 else 0) + (1 if level >= 8 and world == 3 else 0)),
                stars=14 + 2 * base + (3 * level) // 8,
                coins=3 + base + (level >= 5),
                actions=(0 if world == 1 and level < 2 else 2 + base + level // 3),
                gap=(1 if world == 1 and level < 4 else 0, 2 if world < 3 else 1),
            ))
    return out


# --- The composer ----------------------------------------------------------------------------------

def lay(route, phrase):
    for piece, args in phrase:
        getattr(route, piece)(*args)


def clone(route):
    """A copy to lay on. Laid columns are never changed afterwards, so they are shared."""
    out = copy.copy(route)
    out.columns, out.candidates = list(route.columns), list(route.candidates)
    out.checkpoints, out.extras = list(route.checkpoints), list(route.extras)
    return out


def wins(route, whole=False):
    """The route so far, closed by a finish, is won by the every-beat tapper. Only from its last
    checkpoint, unless whole: a continue from there plays the same moves in the same phase as a
    play that reached it (the checkpoint was tried whole when it was laid; the finished level is
    verified in full)."""
    trial = clone(route)
    trial.stars = trial.coins = 0
    board = trial.finish().build()
    if board.checkpoints and not whole:
        return simulate(board, start=board.checkpoints[-1])[0]
    won, report = simulate(board)
    if not won or report["reached"] != board.checkpoints:
        return False
    return not board.checkpoints or simulate(board, start=board.checkpoints[-1])[0]


def next_phrase(route, rng, weights):
    """The route with one more phrase that keeps the ball inside its rows and the level winnable;
    open ground when forty draws find none."""
    for _ in range(40):
        phrase = PHRASES[rng.weighted(weights)][1]
        rows = path_of(phrase, route.y)
        if min(rows) < LOWEST or max(rows) > HIGHEST:
            continue
        trial = clone(route)
        try:
            lay(trial, phrase)
        except ValueError:
            continue
        if wins(trial):
            return trial
    return route.jump()


def compose(recipe, attempt=0):
    rng = Rng(recipe.seed * 64 + attempt)
    route = Route(recipe.name, height=2, stars=recipe.stars, coins=recipe.coins)
    gates = recipe.themes.get("gate", 1.0) > 0.0 and recipe.tier >= 2
    route.jump(3)
    # Checkpoints at even shares of the length; action tiles over the open ground after their share.
    checkpoints = spread(recipe.beats, recipe.checkpoints)
    actions = spread(recipe.beats, recipe.actions)
    weights = recipe.weights()
    while route.beat < recipe.beats:
        if checkpoints and route.beat >= checkpoints[0]:
            trial = clone(route).checkpoint(align=gates).jump()
            if wins(trial, whole=True):
                checkpoints.pop(0)
                route = trial
        route = next_phrase(route, rng, weights)
        # Open ground after each phrase, longer while the obstacles run ahead of the level's density.
        lo, hi = recipe.gap
        ground = lo + rng.below(hi - lo + 1)
        while route.obstacles > recipe.density * (route.beat + ground):
            ground += 1
        if ground and actions and route.beat >= actions[0]:
            # Over the apex of the next jump: it fires as the ball comes and is passed through.
            actions.pop(0)
            route.extras.append((route.x + 1, route.y + 2, ACTION))
        if ground:
            route.jump(ground)
    route.jump(2)
    return route.finish()


def world_levels(first_world):
    """(recipe, route) of every composed level, in world and level order. Each level has more
    obstacles than the level before it in its world and than the same level of the world before
    (first_world: the obstacle counts of world 0's levels); a recipe whose first draw falls short
    is composed again from the next seed."""
    out = []
    previous_world = list(first_world)
    for world in (1, 2, 3):
        counts = []
        for level, recipe in enumerate(r for r in recipes() if r.name.startswith("w%d_" % world)):
            floor = max(previous_world[level], counts[-1] if counts else 0)
            for attempt in range(64):
                route = compose(recipe, attempt)
                if route.obstacles > floor:
                    break
            else:
                raise SystemExit("%s: no draw has more than %d obstacles" % (recipe.name, floor))
            counts.append(route.obstacles)
            out.append((recipe, route))
        previous_world = counts
    return out
